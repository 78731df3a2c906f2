/*
 * Keeps the waiting commands in a ring that is emptied oldest first.
 */
#include "engine/command_queue.h"

CCommandQueue::~CCommandQueue() {
    for (int i = 0; i < count; ++i) delete entries[(first + i) % kEntries].command;
}

bool CCommandQueue::add(CCommand* command, void* arg) {
    if (!command) return false;
    if (count == kEntries) {
        command->invoke(arg);
        delete command;
        return true;
    }
    // With first at 126 and count at 3, the new entry wraps round to slot 1.
    entries[(first + count) % kEntries] = Entry{command, arg};
    ++count;
    return true;
}

void CCommandQueue::run() {
    if (running) return;
    running = true;
    while (count > 0) {
        // Copied out and its slot freed before the call, since the command may itself add entries.
        Entry e = entries[first];
        entries[first] = Entry{nullptr, nullptr};
        first = (first + 1) % kEntries;
        --count;
        e.command->invoke(e.arg);
        delete e.command;
    }
    running = false;
}
