// Clips rendered for the preview through a root of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/midi_message.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/base/str_list.h"
#include "preview_clip_fixture.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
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

#ifdef TONAVOQ_TEST_PLUGIN_DIR
namespace {

void pvWriteFolders(const std::string& ini, const std::vector<std::string>& folders) {
    CStrList lines;
    lines.add(CStr("[VSTFolders]"));
    for (const std::string& f : folders) lines.add(CStr((f + "=name").c_str()));
    lines.saveToFile(CStr(ini.c_str()));
}

// A clip of a MIDI part (one note of three beats in two bars) whose track
// plays the plug-in at pluginPath, written as the song view writes it.
void pvWriteInstrumentClip(const std::string& path, const std::string& pluginPath) {
    CProject root(nullptr, true);
    CSequencer* seq = addSongComps(&root);
    CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
    CVstPlugin* plugin = new CVstPlugin(&root);
    plugin->pluginPath = CStr(pluginPath.c_str());
    plugin->createPorts();
    plugin->loadPlugin(true, false);
    ASSERT_TRUE(plugin->isOpen) << pluginPath;
    plugin->allocPinBuffers(root.blockSize);
    root.children.add(plugin);
    plugin->midiCables.add(plugin->newMidiCable(plugin, lane->track->firstMidiOutput(), plugin->firstMidiInput()));
    CMidiPart* part = new CMidiPart;
    part->length = 1920;
    CMidiEvent* note = newMidiEvent(nullptr);
    note->message = packMidi(0x90, 69, 100);
    note->length = 1440;
    part->insertEvent(0, note);
    part->flags = 1;
    lane->parts.add(part);
    CMemStream m;
    writeClip(&m, seq, lane->track, part);
    ASSERT_TRUE(m.saveToFile(CStr(path.c_str())));
}

int pvQuestions = 0;
int pvMessages = 0;

// The loudest sample of the left channel of 16-bit stereo frames, in full scale.
float pvPeak(const CAudioFile* sound) {
    const int16_t* s = reinterpret_cast<const int16_t*>(sound->data);
    int peak = 0;
    for (int i = 0; i < sound->frameCount; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[2 * i])));
    return peak / 32767.0f;
}

}  // namespace

// A clip whose track plays a plug-in instrument previews with its sound:
// the loader opens the library from the plug-in folders that the request
// hands it (it never reads the settings), and cables it to the output. One
// outside the folders stays closed: the loader can ask nobody.
TEST(PreviewClip, AClipsPluginInstrumentFromThePluginFoldersSounds) {
    const std::string dir = testTempDir();
    const std::string inside = dir + "pv_plugins", outside = dir + "pv_downloads";
    ASSERT_TRUE(makeFolder(CStr(inside.c_str())));
    ASSERT_TRUE(makeFolder(CStr(outside.c_str())));
    const std::string built = testHostPath(std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/tonavoq_test_synth.dll");
    const std::string inLib = inside + "\\PvSynth.dll", outLib = outside + "\\PvSynth.dll";
    ASSERT_TRUE(copyFile(CStr(built.c_str()), CStr(inLib.c_str())));
    ASSERT_TRUE(copyFile(CStr(built.c_str()), CStr(outLib.c_str())));
    const std::string ini = dir + "pv_settings.ini";
    setSettingsFilePath(CStr(ini.c_str()));
    // Both clips are saved while both folders are listed; then only one is.
    pvWriteFolders(ini, {inside, outside});
    const std::string inClip = dir + "pv_inside.qvc", outClip = dir + "pv_outside.qvc";
    pvWriteInstrumentClip(inClip, inLib);
    pvWriteInstrumentClip(outClip, outLib);
    pvWriteFolders(ini, {inside});
    CVstHostUi ui;
    ui.askLoadOutside = [](CVstPlugin*, const CStr&) {
        ++pvQuestions;
        return true;
    };
    ui.askFolderSetup = [](CVstPlugin*) {
        ++pvQuestions;
        return false;
    };
    ui.message = [](const CStr&, const CStr&) { ++pvMessages; };
    setVstHostUi(ui);
    pvQuestions = pvMessages = 0;
    struct Case {
        const std::string& clip;
        bool sounds;
    } cases[] = {{inClip, true}, {outClip, false}};
    for (const Case& c : cases) {
        PreviewRig rig;
        const uint32_t asked = settingsPathsAskedBehindBarrier();
        ASSERT_TRUE(rig.start(c.clip)) << c.clip;
        EXPECT_EQ(settingsPathsAskedBehindBarrier(), asked) << c.clip;
        const CAudioFile* sound = rig.player->getSound();
        ASSERT_NE(sound, nullptr) << c.clip;
        // Two bars at 120 BPM; the note (velocity 100 at the instrument's
        // volume 0.4) sounds for the first three beats.
        EXPECT_EQ(sound->frameCount, 44100);
        const float peak = pvPeak(sound);
        std::vector<float> played;
        for (int i = 0; i < 8; ++i) {
            const std::vector<float> l = rig.block(1024);
            played.insert(played.end(), l.begin(), l.end());
        }
        float loudest = 0.0f;
        for (float v : played) loudest = std::max(loudest, std::fabs(v));
        if (c.sounds) {
            EXPECT_GT(peak, 0.25f) << c.clip;
            EXPECT_LT(peak, 0.4f) << c.clip;
            // Heard at the preview's volume (0.6 squared).
            EXPECT_GT(loudest, 0.09f) << c.clip;
        } else {
            EXPECT_EQ(peak, 0.0f) << c.clip;
            EXPECT_EQ(loudest, 0.0f) << c.clip;
        }
    }
    EXPECT_EQ(pvQuestions, 0);
    EXPECT_EQ(pvMessages, 0);
    setVstHostUi(CVstHostUi());
    setSettingsFilePath(CStr());
}
#endif
