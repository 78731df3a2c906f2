#pragma once
// Song blocks built by hand (the sequencer's payload): a test's builder
// derives from it, as from ExpectedBytes, to add blocks of its own.
#include <cstring>

#include "expected_bytes.h"

template <typename Self>
struct SongBlockBytes : ExpectedBytes<Self> {
    // A "track" block: type, name, channel byte, recording channels, row
    // height, parent folder and the first of the two trailing words.
    Self& track(int type, const char* name, int channel = 0, int rec = 2, int rowH = 8, int parent = -1,
                int spare = 0) {
        this->header("track", 44 + static_cast<int>(std::strlen(name)));
        this->i32(type).i32(0).str(name).i32(40).i32(256).i32(-1).i32(parent);
        return this->u8(0).u8(channel).u8(0).u8(rec).i32(rowH).i32(spare).i32(0);
    }
    // A "prog" block with its song position in ticks.
    Self& prog(const char* name, float position = 0.0f) {
        this->header("prog", 17 + static_cast<int>(std::strlen(name)));
        return this->f32(position).u8(1).i32(0).i32(3840).str(name);
    }
    Self& part(int type, int inLane, int source, int start, const char* name) {
        this->header("part", 27 + static_cast<int>(std::strlen(name)));
        return this->u8(2).u8(type).u8(inLane).i32(source).i32(start).i32(0).i32(960).i32(0).str(name);
    }
};
