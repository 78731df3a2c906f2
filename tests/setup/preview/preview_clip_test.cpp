// Clips rendered for the preview through a root of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/settings_file.h"
#include "framework/base/mem_stream.h"
#include "preview_clip_fixture.h"
#include "sequencer/model/add_track.h"
#include "setup/preview/preview_load.h"

using namespace previewtest;

TEST(PreviewClip, AClipRendersItsPartAtTheProjectsRateAndWaitsForTheBeat) {
    const std::string dir = testTempDir();
    const std::string path = writeTestClip(dir + "half.qvc", 22050, 0.5f);
    CPreviewFormat format;
    format.sampleRate = 44100.0f;
    format.tempo = 120.0f;
    int32_t delay = 0;
    std::unique_ptr<CAudioFile> sound(loadPreviewSound(CStr(path.c_str()), format, nullptr, &delay));
    ASSERT_TRUE(sound);
    EXPECT_EQ(delay, -1);
    EXPECT_EQ(sound->channels, 2);
    // Half a second of clip: 960 ticks at 120 BPM.
    EXPECT_EQ(sound->frameCount, 22050);
    const int16_t* s = reinterpret_cast<const int16_t*>(sound->data);
    int sounding = 0;
    for (int i = 0; i < sound->frameCount; ++i) sounding += s[2 * i] != 0 ? 1 : 0;
    EXPECT_GT(sounding, 22000);
    // At 60 BPM the same clip is twice the frames of ticks, at 48 kHz more frames.
    format.tempo = 60.0f;
    format.sampleRate = 48000.0f;
    std::unique_ptr<CAudioFile> slow(loadPreviewSound(CStr(path.c_str()), format, nullptr, &delay));
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->sampleRate, 48000.0f);
    EXPECT_GT(slow->frameCount, 22050);
}

TEST(PreviewClip, AClipWithoutAPartOrADamagedOneGivesNothingAndTheInfoSaysSo) {
    const std::string dir = testTempDir();
    const std::string empty = writeTestClip(dir + "empty.qvc", 100, 0.5f, false);
    int32_t delay = 0;
    EXPECT_EQ(loadPreviewSound(CStr(empty.c_str()), CPreviewFormat(), nullptr, &delay), nullptr);
    const std::string junk = dir + "junk.qvc";
    writeBytes(junk, std::vector<uint8_t>(300, 0x41));
    EXPECT_EQ(loadPreviewSound(CStr(junk.c_str()), CPreviewFormat(), nullptr, &delay), nullptr);
    PreviewRig rig;
    ASSERT_TRUE(rig.start(empty));
    EXPECT_EQ(rig.info(), "empty.qvc|Could not load");
}

// The loader's thread never opens the settings file (the GUI thread may be
// replacing it at that moment): neither reads nor writes.
TEST(PreviewClip, TheClipsRootNeverOpensTheSettingsFileAndLeavesTheCurrentProjectAlone) {
    const std::string dir = testTempDir();
    const std::string path = writeTestClip(dir + "c.qvc", 4410, 0.25f);
    const std::string ini = dir + "settings.ini";
    writeBytes(ini, std::vector<uint8_t>{'[', 'o', 'p', 't', 'i', 'o', 'n', 's', ']', '\n', 'x', '=', '1'});
    setSettingsFilePath(CStr(ini.c_str()));
    PreviewRig rig;
    currentProject.store(rig.root.get());
    const uint32_t asked = settingsPathsAskedBehindBarrier();
    ASSERT_TRUE(rig.start(path));
    EXPECT_EQ(settingsPathsAskedBehindBarrier(), asked);
    EXPECT_EQ(currentProject.load(), rig.root.get());
    currentProject.store(nullptr);
    EXPECT_EQ(rig.info(), "c.qvc");
    ASSERT_TRUE(rig.player->getSound());
    EXPECT_EQ(rig.root->audioFiles.count, 0);  // the clip's sample went with its own root
    // The clip's track took no colour of the song's palette.
    const int32_t taken = nextTrackColour();
    delete renderClipPreview(CStr(path.c_str()), CPreviewFormat());
    // Seven more of the palette's eight colours bring it round to the one
    // taken before, unless the preview took one too.
    for (int i = 0; i < 7; ++i) nextTrackColour();
    EXPECT_EQ(nextTrackColour(), taken);
    CMemStream after;
    ASSERT_TRUE(after.loadFromFile(CStr(ini.c_str())));
    EXPECT_EQ(after.getSize(), 13);
    setSettingsFilePath(CStr());
}
