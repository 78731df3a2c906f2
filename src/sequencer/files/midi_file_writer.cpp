/*
 * Builds the file's bytes in one growing vector, leaving placeholders for the track count and each
 * track's length, which are patched once known. The calls go open, then for each track beginTrack,
 * its events and endTrack, and finally close. Channel messages are queued by addEvent, which keeps
 * them in tick order, and reach the bytes only through writePendingEvents, which has to run before
 * endTrack because the next beginTrack empties the queue.
 */
#include "midi_file_writer.h"

#include <algorithm>

// Overwrites four bytes that must already exist; it does not grow the vector.
void CMidiFileWriter::put32(uint32_t v, size_t at) {
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void CMidiFileWriter::open() {
    bytes.clear();
    trackCount = 0;
    const uint8_t head[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    bytes.insert(bytes.end(), head, head + sizeof head);
    trackCountPosition = bytes.size();
    put(0);
    put(0);
    put(0x03);  // 960 ticks per quarter note
    put(0xC0);
}

void CMidiFileWriter::close() {
    bytes[trackCountPosition] = static_cast<uint8_t>(static_cast<uint16_t>(trackCount) >> 8);
    bytes[trackCountPosition + 1] = static_cast<uint8_t>(trackCount);
}

void CMidiFileWriter::beginTrack() {
    const uint8_t tag[] = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
    bytes.insert(bytes.end(), tag, tag + 4);
    trackLengthPosition = bytes.size();
    bytes.insert(bytes.end(), tag + 4, tag + 8);
    // No status byte equals 0, so the track's first channel message writes its status in full, as
    // running status may not cross tracks.
    runningStatus = 0;
    lastTick = 0;
    pending.clear();
    cursor = 0;
}

void CMidiFileWriter::endTrack() {
    writeVarLen(0);
    put(0xFF);
    put(0x2F);
    put(0x00);
    // The length leaves out its own four bytes but includes the end-of-track event just written.
    put32(static_cast<uint32_t>(bytes.size() - trackLengthPosition - 4), trackLengthPosition);
    trackCount++;
}

void CMidiFileWriter::writeTempo(int32_t delta, int32_t bpm) {
    writeVarLen(static_cast<uint32_t>(delta < 0 ? 0 : delta));
    // At 120 bpm this is 500,000, stored as 07 A1 20. The export passes 10 to 250 bpm, which keeps
    // the value within three bytes.
    const uint32_t us = 60000000u / static_cast<uint32_t>(bpm > 0 ? bpm : 1);
    const uint8_t b[] = {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                         static_cast<uint8_t>(us)};
    bytes.insert(bytes.end(), b, b + sizeof b);
}

void CMidiFileWriter::writeTimeSignature(int32_t delta, int32_t numerator, int32_t denominator) {
    writeVarLen(static_cast<uint32_t>(delta < 0 ? 0 : delta));
    // The file stores the denominator as a power of two: 8 gives 3, and a value between powers
    // rounds down, so 6 gives 2.
    uint8_t power = 0;
    while (power < 7 && (1 << (power + 1)) <= denominator) power++;
    const uint8_t b[] = {0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator), power, 24, 8};
    bytes.insert(bytes.end(), b, b + sizeof b);
}

void CMidiFileWriter::writeTrackName(const CStr& name) {
    writeVarLen(0);
    put(0xFF);
    put(0x03);
    const int n = name.length();
    writeVarLen(static_cast<uint32_t>(n));
    bytes.insert(bytes.end(), name.text(), name.text() + n);
}

void CMidiFileWriter::writeChannelPrefix(int32_t channel) {
    const uint8_t b[] = {0, 0xFF, 0x20, 0x01, static_cast<uint8_t>(channel)};
    bytes.insert(bytes.end(), b, b + sizeof b);
}

void CMidiFileWriter::addEvent(int32_t tick, uint32_t message) {
    // The list walk of a linked list, by binary search: the place after
    // the last message of an earlier tick, unless the walk starts on a
    // message of this tick (the last one queued, or the first of all).
    size_t at = 0;
    if (!pending.empty() && tick >= pending[0].tick) {
        // The search may start at the last insertion only if that is not later than the new tick;
        // otherwise it starts from the front.
        const size_t from = pending[cursor].tick <= tick ? cursor : 0;
        if (pending[from].tick == tick) {
            at = from + 1;
        } else {
            // With ticks 0, 480, 480, 960 queued and the cursor on 0, a new message at 480 lands
            // at index 1, before both others of its tick.
            at = static_cast<size_t>(
                std::lower_bound(pending.begin() + static_cast<std::ptrdiff_t>(from), pending.end(), tick,
                                 [](const Pending& p, int32_t t) { return p.tick < t; }) -
                pending.begin());
        }
    }
    pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(at), Pending{tick, message});
    cursor = at;
}

void CMidiFileWriter::writePendingEvents() {
    for (const Pending& p : pending) writeEvent(p.message, p.tick);
}

void CMidiFileWriter::writeEvent(uint32_t message, int32_t tick) {
    writeVarLen(static_cast<uint32_t>(tick > lastTick ? tick - lastTick : 0));
    const uint32_t status = message & 0xFF;
    if (status != runningStatus) {
        put(static_cast<uint8_t>(status));
        runningStatus = status;
    }
    put(static_cast<uint8_t>((message >> 8) & 0x7F));
    const uint32_t kind = status & 0xF0;
    // Program change and channel pressure carry a single data byte; a second would be read as the
    // next delta.
    if (kind != 0xC0 && kind != 0xD0) put(static_cast<uint8_t>((message >> 16) & 0x7F));
    lastTick = tick;
}

void CMidiFileWriter::writeVarLen(uint32_t value) {
    // A delta holds 28 bits at most (four bytes).
    value &= 0x0FFFFFFF;
    // Groups are collected lowest first and written highest first, with the top bit set on all but
    // the last: 960 becomes 87 40. Zero still takes one byte.
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value && n < 4);
    while (n > 1) put(static_cast<uint8_t>(groups[--n] | 0x80));
    put(groups[0]);
}
