#pragma once
// The deferred command queue: member calls that must run between two audio
// blocks (the first application, undo and redo of undo steps, and what the
// views queue). The project root runs it on the thread that queued, holding
// the engine guard (see engine_guard.h), so a command never runs under a
// block and the audio thread never frees what a command leaves behind.
// Commands queued by a running command run in the same pass, in order.

#include <cstdint>

class CCommand {
public:
    virtual ~CCommand() {}
    virtual void invoke(void* arg) = 0;
};

// A bound call of a member that takes one argument.
template <typename T>
class CMemberCommand : public CCommand {
public:
    typedef void (T::*Member)(void*);
    CMemberCommand(T* object, Member member) : object(object), member(member) {}
    void invoke(void* arg) override { (object->*member)(arg); }

    T* object;
    Member member;
};

// One thread's queue: whoever adds also runs it (the project root holds
// the engine guard around both).
class CCommandQueue {
public:
    static constexpr int kEntries = 128;

    CCommandQueue() = default;
    ~CCommandQueue();  // deletes the commands still waiting
    CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue& operator=(const CCommandQueue&) = delete;

    // Takes ownership of the command. Never drops one: with every entry
    // taken (only commands queued by running commands can fill it) the
    // command runs at once. False only for a null command.
    bool add(CCommand* command, void* arg);
    // Runs the waiting commands in order, and those they queue; each is
    // deleted once it ran. Does nothing when called from a running command.
    void run();
    int waiting() const { return count; }
    bool empty() const { return count == 0; }
    bool isRunning() const { return running; }

private:
    struct Entry {
        CCommand* command;
        void* arg;
    };
    Entry entries[kEntries] = {};
    int32_t first = 0;
    int32_t count = 0;
    bool running = false;
};
