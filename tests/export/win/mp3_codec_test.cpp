// The MP3 process with the tests' stand-in encoder: quoted paths arrive
// whole, a failing or hanging encoder leaves no output, a missing one
// gives the system's error.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "export/mp3_codec.h"
#include "framework/base/file_system.h"
#include "test_support.h"

namespace {

#ifdef TONAVOQ_MP3_STAND_IN
std::string mp3StandIn() { return testHostPath(TONAVOQ_MP3_STAND_IN); }
#endif

std::string mp3Folder(const char* name) {
    std::string dir = testTempDir() + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void writeMp3Input(const std::string& path, const char* content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string readMp3Text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

#ifdef TONAVOQ_MP3_STAND_IN
TEST(Mp3Codec, DecodesThroughTheProgramWithPathsWhole) {
    const std::string dir = mp3Folder("mp3 codec ok");
    const std::string in = dir + "\\my song.mp3", out = dir + "\\my song.wav";
    writeMp3Input(in, "frames: 5");
    CMp3Codec codec;
    codec.program = CStr(mp3StandIn().c_str());
    ASSERT_EQ(0, codec.run(CMp3Codec::decode, CStr(in.c_str()), CStr(out.c_str())));
    ASSERT_TRUE(fileExists(CStr(out.c_str())));
    // 0.5 s of 16-bit mono after a 44-byte header.
    EXPECT_EQ(44u + 22050u * 2u, readMp3Text(out).size());
    EXPECT_EQ("--decode\n--silent\n" + in + "\n" + out + "\n", readMp3Text(out + ".args"));
    codec.bitRate = 320;
    const std::string mp3 = dir + "\\back.mp3";
    ASSERT_EQ(0, codec.run(CMp3Codec::encode, CStr(out.c_str()), CStr(mp3.c_str())));
    EXPECT_EQ("-b\n320\n--silent\n" + out + "\n" + mp3 + "\n", readMp3Text(mp3 + ".args"));
}

TEST(Mp3Codec, FailingOrHangingEncoderLeavesNoOutput) {
    const std::string dir = mp3Folder("mp3 codec faults");
    CMp3Codec codec;
    codec.program = CStr(mp3StandIn().c_str());
    // Exit code 2 after half a file: the half file is deleted.
    const std::string bad = dir + "\\bad.mp3", badOut = dir + "\\bad.wav";
    writeMp3Input(bad, "FAIL");
    EXPECT_EQ(0, codec.run(CMp3Codec::decode, CStr(bad.c_str()), CStr(badOut.c_str())));
    EXPECT_FALSE(fileExists(CStr(badOut.c_str())));
    // Still running at the time-out: ended, its half file deleted, and
    // the run returns soon after the time-out.
    const std::string hang = dir + "\\hang.mp3", hangOut = dir + "\\hang.wav";
    writeMp3Input(hang, "HANG");
    codec.timeoutMs = 1500;
    const DWORD t0 = GetTickCount();
    EXPECT_EQ(0, codec.run(CMp3Codec::decode, CStr(hang.c_str()), CStr(hangOut.c_str())));
    const DWORD took = GetTickCount() - t0;
    EXPECT_GE(took, 1400u);
    EXPECT_LT(took, 20000u);  // far below the stand-in's two minutes
    EXPECT_FALSE(fileExists(CStr(hangOut.c_str())));
    // A cancel ends it as well.
    volatile int32_t cancel = 1;
    codec.timeoutMs = 30000;
    codec.cancel = &cancel;
    const DWORD t1 = GetTickCount();
    codec.run(CMp3Codec::decode, CStr(hang.c_str()), CStr(hangOut.c_str()));
    EXPECT_LT(GetTickCount() - t1, 20000u);
    EXPECT_FALSE(fileExists(CStr(hangOut.c_str())));
}
#endif

TEST(Mp3Codec, MissingProgramGivesTheSystemError) {
    const std::string dir = mp3Folder("mp3 codec missing");
    const std::string in = dir + "\\a.mp3", out = dir + "\\a.wav";
    writeMp3Input(in, "ID3");
    CMp3Codec codec;
    codec.program = CStr((dir + "\\no such lame.exe").c_str());
    EXPECT_EQ(static_cast<int32_t>(ERROR_FILE_NOT_FOUND), codec.run(CMp3Codec::decode, CStr(in.c_str()), CStr(out.c_str())));
    EXPECT_FALSE(fileExists(CStr(out.c_str())));
    EXPECT_EQ(1, codec.run(5, CStr(in.c_str()), CStr(out.c_str())));
    // By default the program in the running program's own folder, never
    // one found by the search order.
    const std::string def = CMp3Codec::defaultProgram().text();
    EXPECT_EQ(std::string(pathAddSlash(programFolder()).text()) + "lame.exe", def);
}
