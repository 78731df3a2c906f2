// Relinking frozen files: Windows paths, so the Windows build only.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "sequencer/model/freeze_entry.h"
#include "expected_bytes.h"
#include "test_support.h"
#include "../../playback/song_fixture.h"

using namespace seqtest;

namespace {

// Builds a song in memory, loads it beside real wave files on disk and checks which freeze entries
// survive relinking. Chunk sizes are written ahead of their bodies, so each fixed byte count must
// follow any change to the fields after it.
struct Bytes : ExpectedBytes<Bytes> {
    Bytes& track(int type, const char* name) {
        // The fixed fields take 40 bytes and str adds 4 to the text's own length, so "audio" gives
        // 44 + 5 = 49.
        header("track", 44 + static_cast<int>(std::strlen(name)));
        i32(type).i32(0).str(name).i32(40).i32(256).i32(-1).i32(-1);
        u8(0).u8(0).u8(0).u8(2).i32(8).i32(0).i32(0);
        return *this;
    }
    Bytes& prog(const char* name) {
        header("prog", 17 + static_cast<int>(std::strlen(name)));
        return f32(0).u8(1).i32(0).i32(3840).str(name);
    }
};

}  // namespace

TEST(SongRelink, AFrozenFileIsFoundOnlyInTheAudioFolder) {
    const std::string dir = testTempDir();
    const char sep = testPathSep();
    const std::string audio = dir + "song_audio";
    ASSERT_TRUE(makeFolder(CStr(audio.c_str())));
    std::vector<uint8_t> wav = waveBytes(std::vector<int16_t>(100, 5), 44100);
    auto write = [&wav](const std::string& path) {
        CMemStream f;
        f.write(wav.data(), static_cast<int>(wav.size()));
        ASSERT_TRUE(f.saveToFile(CStr(path.c_str())));
    };
    // Both files hold the same bytes, so only the folder can decide which one is accepted.
    write(audio + sep + "frozen.wav");
    write(dir + "elsewhere.wav");
    Bytes b;
    b.track(3, "audio").prog("Mix 1").header("ptrack", 1).u8(0);
    auto freeze = [&b](const std::string& path) {
        // Two integers and the string's 4 extra bytes make the 12.
        b.header("freeze", 12 + static_cast<int>(path.size())).i32(-1).i32(0).str(path.c_str());
    };
    freeze("C:\\other\\place\\frozen.wav");  // another folder, same name: found
    freeze(dir + "elsewhere.wav");            // exists, but not in the audio folder
    freeze("..\\frozen.wav");
    std::unique_ptr<CProject> root(new CProject(nullptr, true));
    root->setBlockSize(64);
    root->projectPath = (dir + "song.qv").c_str();
    root->audioFolderName = "song_audio";
    CSequencer* seq = new CSequencer(root.get());
    root->children.add(seq);
    CMemStream m;
    m.write(b.b.data(), static_cast<int>(b.b.size()));
    // Writing leaves the position at the end, so rewind before loading.
    m.seek(0, 0);
    seq->load(&m, m.size);
    seq->relinkAfterLoad();
    CLane* lane = static_cast<CLane*>(seq->programAtIndex(0)->lanes.getAt(0));
    // The first and third entries remain; the one naming elsewhere.wav is dropped although its
    // file exists.
    ASSERT_EQ(lane->freezeEntries.count, 2);  // "..\frozen.wav" names the same file
    CFreezeEntry* f = static_cast<CFreezeEntry*>(lane->freezeEntries.getAt(0));
    EXPECT_EQ(f->frozen, seq->trackAt(0));
    EXPECT_EQ(f->channel, seq->trackAt(0)->firstOutputChannel());
    ASSERT_NE(f->clip->sample, nullptr);
    // 100 samples were written, so the last index is 99.
    EXPECT_EQ(f->clip->regionEnd, 99);
    // The stored path was C:\other\place, so this shows the sample came from the audio folder
    // instead.
    EXPECT_NE(std::string(f->clip->sample->path.text()).find("song_audio"), std::string::npos);
}

