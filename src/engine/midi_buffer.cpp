#include "engine/midi_buffer.h"

#include <cstring>

#include "engine/comp.h"

CMidiBuffer::CMidiBuffer(CComp* o) : owner(o), count(0), freezeEntries(nullptr) {
    kind = kindMidiBuffer;
    // The entries are left as they are: only the first `count` are ever
    // read, and each is written whole when it is added. Zeroing them would
    // touch 24 KB per buffer, and every track owns several.
}

void CMidiBuffer::relinkFrom(int i) {
    if (i < 0) i = 0;
    for (int k = i; k < count; ++k) entries[k].next = k + 1 < count ? &entries[k + 1] : nullptr;
    // The entry before the first changed one may have been the last.
    if (i > 0 && i - 1 < count) entries[i - 1].next = i < count ? &entries[i] : nullptr;
}

CMidiBufferEvent* CMidiBuffer::add(double time, uint32_t message, uint8_t kind_, float value, int32_t index,
                                   void* event, void* part) {
    if (count >= kCapacity) return nullptr;
    CMidiBufferEvent& e = entries[count];
    e.time = time;
    e.message = message;
    e.kind = kind_;
    e.value = value;
    e.index = index;
    e.event = event;
    e.part = part;
    e.source = part;
    e.next = nullptr;
    if (count > 0) entries[count - 1].next = &e;
    ++count;
    return &e;
}

CMidiBufferEvent* CMidiBuffer::addMessage(double time, uint32_t message) {
    return add(time, message, midiEntryMessage, 0.0f, 0, nullptr, nullptr);
}

CMidiBufferEvent* CMidiBuffer::insertSorted(double time, uint32_t message, uint8_t kind_, float value,
                                            int32_t index, void* event, void* part) {
    if (count >= kCapacity) return nullptr;
    // After every entry of equal or earlier time: scan from the end, since
    // most insertions come in time order.
    int at = count;
    while (at > 0 && entries[at - 1].time > time) --at;
    if (at < count) std::memmove(&entries[at + 1], &entries[at], (count - at) * sizeof(CMidiBufferEvent));
    CMidiBufferEvent& e = entries[at];
    e.time = time;
    e.message = message;
    e.kind = kind_;
    e.value = value;
    e.index = index;
    e.event = event;
    e.part = part;
    e.source = part;
    ++count;
    relinkFrom(at);
    return &e;
}

CMidiBufferEvent* CMidiBuffer::insertSorted(const CMidiBufferEvent& e) {
    CMidiBufferEvent* n = insertSorted(e.time, e.message, e.kind, e.value, e.index, e.event, e.part);
    if (n) {
        n->extra = e.extra;
        n->source = e.source;
    }
    return n;
}

CMidiBufferEvent* CMidiBuffer::at(int i) { return i >= 0 && i < count ? &entries[i] : nullptr; }

void CMidiBuffer::removeAt(int i) {
    if (i < 0 || i >= count) return;
    if (i + 1 < count) std::memmove(&entries[i], &entries[i + 1], (count - i - 1) * sizeof(CMidiBufferEvent));
    --count;
    relinkFrom(i);
}

void CMidiBuffer::copyFrom(const CMidiBuffer& other) {
    if (&other == this) return;
    count = other.count < kCapacity ? other.count : kCapacity;
    if (count > 0) std::memcpy(entries, other.entries, count * sizeof(CMidiBufferEvent));
    relinkFrom(0);
}
