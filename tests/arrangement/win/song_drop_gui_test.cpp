// Drops on the song window under Xvfb: files dropped from the shell on the
// grid become parts at the snapped tick, instruments dropped on the empty
// track list become tracks (its red "new track" mark while dragged), MP3
// files decode inside the drop with their messages, the track menu's
// Delete.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../drop_test_files.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/mp3_drop.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/song_drops.h"
#include "arrangement/win/song_view.h"
#include "arrangement/win/track_strip_panel.h"
#include "mixer/win/param_slider.h"
#include "mixer/win/strip_controls.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "engine/settings_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/cursors.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "processors/vst/win/vst_editor_window.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/grid.h"
#include "test_support.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

std::string guiDropDir() {
    static const std::string dir = testTempDir() + "\\";
    return dir;
}

std::string writeGuiWave(const std::string& name, int frames) { return writeDropTestWave(guiDropDir() + name, frames); }

// The text of the message box shown over the window, closed with Return.
struct MessageCatcher {
    MessageCatcher(CApp* app, CWindow* owner)
        : ready(
              app, [app, owner] { return shownAbove(app, owner) != nullptr; },
              [this, app, owner] {
                  CWindow* box = shownAbove(app, owner);
                  title = box->name.text();
                  std::vector<CLabel*> labels;
                  collect(box, labels);
                  if (!labels.empty()) text = labels[0]->caption.text();
                  std::vector<CButton*> shown;
                  collect(box, shown);
                  for (CButton* b : shown) {
                      if (dynamic_cast<CLabel*>(b) || b->caption.isEmpty()) continue;
                      buttons += (buttons.empty() ? "" : " ") + std::string(b->caption.text());
                  }
                  postKey(box, VK_RETURN);
              }) {}
    CWhenReady ready;
    std::string title, text;
    std::string buttons;  // the captions of its captioned buttons, left to right
};

class SongDropGuiTest : public SongWindowTest {
protected:
    void SetUp() override {
        holdKeys({});
        SongWindowTest::SetUp();
        song.seq->grid->snapOn = 1;
        song.seq->grid->setIndex(3);  // 240 ticks
    }
    void TearDown() override {
        mp3DecodeHook = nullptr;
        holdKeys({});
    }
    void open(int width = 800, int height = 400) {
        openAt(makeRect(30, 30, 30 + width, 30 + height));
    }
    CPoint inGrid(int x, int y) {
        const CRect r = view->grid->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    Color pixel(CPoint p) {
        CBitmap* b = captureWindow(view);
        const Color c = b ? pixelAt(*b, p.x, p.y) : -1;
        delete b;
        return c;
    }
    std::vector<CPart*> partsOf(CTrack* t) {
        std::vector<CPart*> v;
        for (CPart* p : listItems<CPart>(song.lane(t)->parts)) v.push_back(p);
        return v;
    }

};

}  // namespace

TEST_F(SongDropGuiTest, ShellFilesOnTheGridBecomePartsAtTheSnappedTick) {
    CTrack* audio = song.addTrack(kTrackAudio);
    open();
    view->setZoom(64.0, true);
    idle();
    const std::string a = writeGuiWave("drop a.wav", 44100), b = writeGuiWave("drop b.wav", 22050);
    // x 100 at zoom 64 over the audio track's lane: tick 1500 snapped to 1440.
    const CPoint p = inGrid(100, 10);
    dropFiles(view, {a, b}, p.x, p.y);
    ASSERT_EQ(2u, partsOf(audio).size());
    EXPECT_EQ(1440, partsOf(audio)[0]->start);
    EXPECT_EQ(1440, partsOf(audio)[1]->start);
    EXPECT_STREQ("Drop drop a.wav, drop b.wav", song.root->undoName().text());
    idle();
    saveScreenshot(view, "song_drop_waves");
    // The part is painted where it was dropped (the track's row colour
    // differs from the empty grid's there).
    EXPECT_NE(pixel(inGrid(90, 20)), pixel(inGrid(110, 20)));
    EXPECT_EQ(pixel(inGrid(90, 20)), pixel(inGrid(60, 20)));
    // Below the rows: a new audio track, selected.
    dropFiles(view, {a}, p.x, inGrid(0, 300).y);
    ASSERT_EQ(2, song.seq->trackCount());
    EXPECT_EQ(kTrackAudio, song.seq->trackAt(1)->trackType);
    EXPECT_TRUE(song.seq->trackAt(1)->flags & kTrackSelected);
    EXPECT_FALSE(audio->flags & kTrackSelected);
}

TEST_F(SongDropGuiTest, TrackListMarksANewTrackForInstrumentsAndAudioOnly) {
    song.addTrack(kTrackInstrument);
    open();
    idle();
    const CRect list = view->trackList->getRectInWindow();
    const int32_t markTop = view->trackList->contentHeight;
    const Color red = rgbColor(255, 0, 0);
    // A drag of a track preset file held over the empty area (a drag runs
    // while a press holds the mouse).
    sendMouse(view, WM_LBUTTONDOWN, list.left + 40, list.top + markTop + 60, MK_LBUTTON);
    app.beginDrag(view->trackList);
    CDropItem* item = new CDropItem;
    item->path = "C:\\presets\\bass.qvt";
    item->name = item->path;
    app.dragItems()->add(item);
    sendMouse(view, WM_MOUSEMOVE, list.left + 40, list.top + markTop + 20, MK_LBUTTON);
    idle();
    EXPECT_EQ(1, view->trackList->dropHighlight);
    saveScreenshot(view, "song_drop_track_list_mark");
    EXPECT_EQ(red, pixel(makePoint(list.left + 40, list.top + markTop)));
    EXPECT_EQ(red, pixel(makePoint(list.left + 40, list.top + markTop + 39)));
    // An "Arpeggiator" is no instrument for the mark.
    item->kind = 18;
    item->path = CStr();
    item->name = "Arpeggiator";
    view->trackList->repaint();
    pumpPending();
    EXPECT_NE(red, pixel(makePoint(list.left + 40, list.top + markTop)));
    // Dropped there, it still makes its track.
    sendMouse(view, WM_LBUTTONUP, list.left + 40, list.top + markTop + 20, 0);
    EXPECT_EQ(0, view->trackList->dropHighlight);
    ASSERT_EQ(2, song.seq->trackCount());
    EXPECT_STREQ("Arpeggiator", song.seq->trackAt(1)->getName().text());
}

TEST_F(SongDropGuiTest, Mp3NeedsASavedProjectAndADecoderThatWrites) {
    song.addTrack(kTrackAudio);
    open();
    const std::string mp3 = guiDropDir() + "tune.mp3";
    std::ofstream(mp3) << "ID3";
    // Never saved: no audio folder, the message and nothing else.
    {
        MessageCatcher box(&app, view);
        dropFiles(view, {mp3}, inGrid(10, 10).x, inGrid(10, 10).y);
        EXPECT_TRUE(box.ready.done);
        EXPECT_EQ("mp3", box.title);
        EXPECT_EQ("Cannot convert mp3 - project must be saved", box.text);
        EXPECT_EQ("OK", box.buttons);
    }
    EXPECT_EQ(0, song.lane(song.seq->trackAt(0))->parts.count);
    // A saved project: its audio folder is made; "tune.wav" exists there
    // already, so the decoder writes "tune1.wav", inside the drop under
    // the busy pointer, and the part is placed in the drop's own step,
    // beside a WAV dropped with it.
    const std::string folder = guiDropDir() + "mp3song";
    CreateDirectoryA(folder.c_str(), nullptr);
    song.root->projectPath = CStr((folder + "\\song.qvp").c_str());
    const CStr audioFolder = song.root->audioFolder(true);
    std::ofstream(std::string(audioFolder.text()) + "\\tune.wav") << "taken";
    static std::string decodedTo;
    static bool busy = false;
    static const std::string wave = writeGuiWave("decoded source.wav", 4410);
    mp3DecodeHook = [](const CStr&, const CStr& wav, const volatile int32_t*) {
        decodedTo = wav.text();
        busy = GetCursor() == reinterpret_cast<HCURSOR>(cursorHandle(2));
        CopyFileA(wave.c_str(), wav.text(), FALSE);
    };
    const std::string plain = writeGuiWave("beside.wav", 4410);
    const int steps = song.root->undoList.count;
    dropFiles(view, {plain, mp3}, inGrid(10, 10).x, inGrid(10, 10).y);
    EXPECT_EQ(std::string(audioFolder.text()) + "\\tune1.wav", decodedTo);
    EXPECT_TRUE(busy);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(cursorHandle(1)), GetCursor());
    ASSERT_EQ(2, song.lane(song.seq->trackAt(0))->parts.count);
    EXPECT_EQ(steps + 1, song.root->undoList.count);
    EXPECT_STREQ("Drop beside.wav", song.root->undoName().text()) << "the MP3 leaves the name alone";
    // The decoded file is not marked to keep: unsaved, an undone drop
    // takes it off the disk with it (a save keeps it).
    CAudioFile* f = static_cast<CAudioFile*>(song.root->audioFiles.getAt(song.root->audioFiles.count - 1));
    EXPECT_STREQ(decodedTo.c_str(), f->path.text());
    EXPECT_EQ(0, f->keepFile);
    // It joined the audio pool in the drop's step.
    const int pooled = song.root->audioFiles.count;
    song.root->undo();
    EXPECT_EQ(pooled - 2, song.root->audioFiles.count);
    EXPECT_EQ(0, song.lane(song.seq->trackAt(0))->parts.count);
    song.root->redo();
    EXPECT_EQ(f, song.root->audioFiles.getAt(song.root->audioFiles.count - 1));
    // A decoder that leaves nothing: the second message, no part, no file.
    mp3DecodeHook = [](const CStr&, const CStr& wav, const volatile int32_t*) { DeleteFileA(wav.text()); };
    {
        MessageCatcher box(&app, view);
        dropFiles(view, {mp3}, inGrid(10, 10).x, inGrid(10, 10).y);
        EXPECT_TRUE(box.ready.done);
        EXPECT_EQ("Could not decode file - make sure mp3 decoder is installed properly", box.text);
        EXPECT_EQ("OK", box.buttons);
    }
    EXPECT_EQ(2, song.lane(song.seq->trackAt(0))->parts.count);
    EXPECT_FALSE(fileExists(CStr((std::string(audioFolder.text()) + "\\tune2.wav").c_str())));
}

// An MP3 file dropped on a lane (the part editor's lanes hand theirs to the
// song window so) is decoded in the drop and placed on that lane at the
// drop's tick.
TEST_F(SongDropGuiTest, Mp3DroppedOnALaneLandsThereAtTheTick) {
    CTrack* audio = song.addTrack(kTrackAudio);
    open();
    const std::string mp3 = guiDropDir() + "lane tune.mp3";
    std::ofstream(mp3) << "ID3";
    const std::string folder = guiDropDir() + "mp3lane";
    CreateDirectoryA(folder.c_str(), nullptr);
    song.root->projectPath = CStr((folder + "\\song.qvp").c_str());
    static const std::string wave = writeGuiWave("lane source.wav", 4410);
    mp3DecodeHook = [](const CStr&, const CStr& wav, const volatile int32_t*) {
        CopyFileA(wave.c_str(), wav.text(), FALSE);
    };
    const std::vector<CDragEntry> items = {CDragEntry{kDragFile, CStr(mp3.c_str()), nullptr}};
    // 1000 ticks: the 240-tick line before it, 960.
    view->dropOnLane(song.lane(audio), 1000, items, 0);
    ASSERT_EQ(1, song.lane(audio)->parts.count);
    EXPECT_EQ(960, static_cast<CPart*>(song.lane(audio)->parts.getAt(0))->start);
    EXPECT_EQ(1, song.seq->trackCount());
}

TEST_F(SongDropGuiTest, TrackMenuDeleteTakesTheFolderWithItsTracks) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* inner = song.addTrack(kTrackAudio);
    inner->folder = folder;
    CTrack* after = song.addTrack(kTrackAudio);
    open();
    folder->flags |= kTrackSelected;
    view->runAction(kMenuDeleteTracks);
    idle();
    ASSERT_EQ(2, song.seq->trackCount());
    EXPECT_EQ(a, song.seq->trackAt(0));
    EXPECT_EQ(after, song.seq->trackAt(1));
    saveScreenshot(view, "song_drop_tracks_deleted");
    song.root->undo();
    idle();
    EXPECT_EQ(4, song.seq->trackCount());
}

TEST_F(SongDropGuiTest, LearnStripShowsTheBindingsAndItsButtonsSwitchTheProject) {
    CTrack* audio = song.addTrack(kTrackAudio);
    song.addTrack(kTrackDrum);
    audio->flags |= kTrackSelected;
    song.seq->options[kOptObjectBar] = 1;
    song.seq->options[kOptObjectBar2] = 1;
    open(900, 420);
    idle();
    ASSERT_NE(nullptr, view->learnStrip);
    EXPECT_EQ(137, view->stripBar->height);
    EXPECT_EQ(96, view->objectBar->y);
    // The mixer page: a volume knob and a meter for each track.
    std::vector<CVolumeKnob*> knobs;
    collect(view->learnStrip, knobs);
    EXPECT_EQ(2u, knobs.size());
    // A level far above full scale fills its meter and nothing above it.
    std::vector<CStripMeter*> meters;
    collect(view->learnStrip, meters);
    ASSERT_EQ(2u, meters.size());
    CStripMeter* meter = meters[0];
    ASSERT_NE(nullptr, meter->channel);
    const CRect mr = meter->getRectInWindow();
    const CPoint above = makePoint(mr.left + 3, mr.top - 1), top = makePoint(mr.left + 3, mr.top + 2);
    const Color aboveBefore = pixel(above), topBefore = pixel(top);
    for (CMeterLevel* l : {&meter->channel->peakL, &meter->channel->peakR, &meter->channel->holdL, &meter->channel->holdR})
        l->set(4.0f);
    meter->repaint();
    EXPECT_EQ(aboveBefore, pixel(above));
    EXPECT_NE(topBefore, pixel(top));
    saveScreenshot(view, "song_learn_strip_mixer_page");
    // Page "2" by a real click; the strip is rebuilt at the next idle.
    std::vector<CButton*> buttons;
    collect(view->learnStrip, buttons);
    CButton* page2 = nullptr;
    for (CButton* b : buttons)
        if (b->caption == "2") page2 = b;
    ASSERT_NE(nullptr, page2);
    const CRect r2 = page2->getRectInWindow();
    clickAt(view, r2.left + 4, r2.top + 4);
    EXPECT_EQ(1, song.root->stripPage.load());
    idle();
    knobs.clear();
    collect(view->learnStrip, knobs);
    EXPECT_TRUE(knobs.empty());
    // The learn view: sixteen columns, "undefined" until learned.
    song.root->learnStrip = 1;
    view->stripDirty = true;
    idle();
    buttons.clear();
    collect(view->learnStrip, buttons);
    CButton* learn = nullptr;
    for (CButton* b : buttons)
        if (b->caption == "MIDI Learn") learn = b;
    ASSERT_NE(nullptr, learn);
    const CRect lr = learn->getRectInWindow();
    clickAt(view, lr.left + 10, lr.top + 10);
    EXPECT_TRUE(song.root->remoteLearn.load());
    for (const CRemoteBinding& b : song.root->remote) EXPECT_EQ(-2, b.controller);
    // What the remote step learns shows at the next idle.
    song.root->remote[0].controller = 7;
    EXPECT_TRUE(view->learnStrip->pollChanged());
    idle();
    EXPECT_FALSE(view->learnStrip->pollChanged());
    EXPECT_STREQ("Stop", learn->caption.text());
    saveScreenshot(view, "song_learn_strip_learn_view");
    clickAt(view, lr.left + 10, lr.top + 10);
    EXPECT_FALSE(song.root->remoteLearn.load());
    // The option off takes the strip away.
    song.seq->options[kOptObjectBar2] = 0;
    idle();
    EXPECT_EQ(nullptr, view->learnStrip);
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
namespace {

void sdWriteFolders(const std::string& ini, const std::vector<std::string>& folders) {
    CStrList lines;
    lines.add(CStr("[VSTFolders]"));
    for (const std::string& f : folders) lines.add(CStr((f + "=name").c_str()));
    lines.saveToFile(CStr(ini.c_str()));
}

// The clip the song view saves of a MIDI part whose track plays the test
// instrument at pluginPath (loaded while it is written).
void sdWritePluginClip(const std::string& path, const std::string& pluginPath) {
    edtest::Song source;
    CTrack* track = source.addTrack(kTrackInstrument);
    CVstPlugin* plugin = new CVstPlugin(source.root);
    plugin->pluginPath = CStr(pluginPath.c_str());
    plugin->createPorts();
    plugin->loadPlugin(true, false);
    ASSERT_TRUE(plugin->isOpen) << pluginPath;
    source.root->children.add(plugin);
    plugin->midiCables.add(plugin->newMidiCable(plugin, track->firstMidiOutput(), plugin->firstMidiInput()));
    CMidiPart* part = source.part<CMidiPart>(track, 0, 1920);
    source.note(part, 0, 60, 100, 960);
    part->flags = 1;
    CMemStream m;
    writeClip(&m, source.seq, track, part);
    ASSERT_TRUE(m.saveToFile(CStr(path.c_str())));
}

CControl* sdButton(CWindow* w, const char* caption) {
    std::vector<CButton*> buttons;
    collect(w->client, buttons);
    for (CButton* b : buttons)
        if (b->caption == caption && !dynamic_cast<CLabel*>(b)) return b;
    return nullptr;
}

}  // namespace

// A clip's plug-in whose library lies outside the plug-in folders is
// loaded, as a project's is, once the user agrees: the question comes over
// the main window, "Yes" opens it cabled to the clip's new track, "No"
// leaves the part on a track that plays nothing.
TEST_F(SongDropGuiTest, AClipsPluginOutsideTheFoldersLoadsWhenTheUserSaysYes) {
    const std::string dir = testTempDir();
    const std::string plugins = dir + "sd_plugins", downloads = dir + "sd_downloads";
    ASSERT_TRUE(makeFolder(CStr(plugins.c_str())));
    ASSERT_TRUE(makeFolder(CStr(downloads.c_str())));
    const std::string library = downloads + "\\SdSynth.dll";
    const std::string built = testHostPath(std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/tonavoq_test_synth.dll");
    ASSERT_TRUE(copyFile(CStr(built.c_str()), CStr(library.c_str())));
    const std::string ini = dir + "sd_settings.ini";
    setSettingsFilePath(CStr(ini.c_str()));
    // Saved while its folder was listed; dropped once it is not.
    sdWriteFolders(ini, {plugins, downloads});
    const std::string clip = dir + "sd_plugin.qvc";
    sdWritePluginClip(clip, library);
    sdWriteFolders(ini, {plugins});
    const CVstPlugin::EditorOpener opener = CVstPlugin::editorOpener;
    const CVstPlugin::EditorResizer resizer = CVstPlugin::editorResizer;
    registerVstEditor();
    open();
    song.root->mainWindow = view;
    for (bool yes : {false, true}) {
        std::string caption, question;
        CWhenReady answer(
            &app, [this] { return shownAbove(&app, view) != nullptr; },
            [&] {
                CWindow* box = shownAbove(&app, view);
                caption = box->name.text();
                if (CMessageBox* m = dynamic_cast<CMessageBox*>(box)) question = m->message.text();
                CControl* b = sdButton(box, yes ? "Yes" : "No");
                if (!b) {
                    postKey(box, VK_ESCAPE);
                    return;
                }
                const CPoint o = box->controlOrigin(b);
                postClick(box, o.x + b->width / 2, o.y + b->height / 2);
            },
            [this] {
                if (CWindow* box = shownAbove(&app, view)) box->close();
            },
            15000);
        const int components = song.root->children.count;
        const int tracks = song.seq->trackCount();
        const CPoint p = inGrid(100, 300);
        dropFiles(view, {clip}, p.x, p.y);
        EXPECT_TRUE(answer.done) << yes;
        EXPECT_EQ(caption, "VST");
        EXPECT_EQ(question, "Plugin '" + library +
                                "' is not in one of your plugin folders. Loading it runs its code. Do you want to load it?");
        // The part lands on a new instrument track either way.
        ASSERT_EQ(song.seq->trackCount(), tracks + 1) << yes;
        CTrack* track = song.seq->trackAt(tracks);
        EXPECT_EQ(track->trackType, kTrackInstrument);
        EXPECT_EQ(partsOf(track).size(), 1u) << yes;
        CList targets;
        song.root->collectMidiTargets(track, &targets);
        std::vector<CVstPlugin*> fed;
        for (CComp* c : listItems<CComp>(targets))
            if (c->type == compPlugin) fed.push_back(static_cast<CVstPlugin*>(c));
        targets.clear();
        if (yes) {
            EXPECT_EQ(song.root->children.count, components + 1);
            ASSERT_EQ(fed.size(), 1u);
            EXPECT_TRUE(fed[0]->isOpen);
            EXPECT_EQ(std::string(fed[0]->pluginPath.text()), library);
        } else {
            EXPECT_EQ(song.root->children.count, components);
            EXPECT_TRUE(fed.empty());
        }
        idle();
    }
    song.root->mainWindow = nullptr;
    setVstHostUi(CVstHostUi());
    CVstPlugin::editorOpener = opener;
    CVstPlugin::editorResizer = resizer;
    setSettingsFilePath(CStr());
}
#endif
