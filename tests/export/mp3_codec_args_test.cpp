// The MP3 encoder's command lines.
#include <gtest/gtest.h>

#include "export/mp3_codec.h"

namespace {
// Copies the list the codec fills into a vector, so that a whole command line is compared in one
// expectation, order included.
std::vector<std::string> mp3Args(const CMp3Codec& codec, int32_t mode, const char* in, const char* out) {
    CStrList l;
    codec.arguments(mode, CStr(in), CStr(out), &l);
    std::vector<std::string> v;
    for (int i = 0; i < l.count(); ++i) v.push_back(l.getAt(i).text());
    return v;
}
}  // namespace

TEST(Mp3CodecArguments, EncodeAndDecodeLines) {
    CMp3Codec codec;
    EXPECT_EQ(128, codec.bitRate);
    codec.bitRate = 320;
    // Paths with spaces stay single arguments and gain no quotes; the rate set above comes right
    // after -b.
    EXPECT_EQ((std::vector<std::string>{"-b", "320", "--silent", "C:\\my song.wav", "C:\\out dir\\my song.mp3"}),
              mp3Args(codec, CMp3Codec::encode, "C:\\my song.wav", "C:\\out dir\\my song.mp3"));
    EXPECT_EQ((std::vector<std::string>{"--decode", "--silent", "a.mp3", "a.wav"}),
              mp3Args(codec, CMp3Codec::decode, "a.mp3", "a.wav"));
    // Mode 7 is neither encoding nor decoding and leaves the list empty.
    EXPECT_TRUE(mp3Args(codec, 7, "a", "b").empty());
    EXPECT_EQ(30000u, codec.timeoutMs);
}
