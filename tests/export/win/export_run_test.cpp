// The export run through the dialog: one file of the whole song, one file
// per track and bus with the folder opened, the selected parts alone with
// every flag put back (after a cancel too, and with a close of the main
// window held until the run ends), the empty ranges, and MP3 through the
// real encoder.
#include "export_dialog_fixture.h"

#include <cstdio>

#include "export/mp3_codec.h"

using namespace exportgui;

namespace {

bool exportFileThere(const std::string& path) { return fileExists(CStr(path.c_str())); }

std::vector<std::string> exportFolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(ExportDialogTest, TheWholeSongGoesIntoTheChosenFileInTheChosenFormat) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    clipPart(t, 3840);
    CRenderJob* j = exportJob();
    j->targetPath = CStr((dir + "My Song").c_str());
    j->sampleRate = 48000;
    j->bits = 24;
    j->channelCount = 1;
    j->fileType = exportAiff;
    seams.savePath = dir + "mix.aif";
    EXPECT_TRUE(run("Export Project"));
    // The save window proposed the bare name with the format's extension.
    EXPECT_EQ(seams.askedName, "My Song");
    EXPECT_EQ(seams.startFolder, dir);
    EXPECT_EQ(seams.askedExt, ".aif");
    EXPECT_STREQ(j->targetPath.text(), (dir + "mix").c_str());
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_TRUE(seams.opened.empty());
    releaseWriters();
    CAudioFile f;
    ASSERT_TRUE(f.open(CStr(seams.savePath.c_str())));
    EXPECT_EQ(f.sampleRate, 48000.0f);
    EXPECT_EQ(f.bits, 24);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.frameCount, 4 * 48000);
    const std::vector<float> left = exportedLeft(seams.savePath);
    EXPECT_NEAR(exportPeak(left, 1000, 190000), 0.5f, 0.05f);  // resampled to 48 kHz
    EXPECT_FALSE(song.root->playing);
}

TEST_F(ExportDialogTest, OneFilePerTrackAndBusNumberedAndTheFolderOpened) {
    CTrack* a = audioTrack("Bass");
    clipPart(a, 0);
    CTrack* b = audioTrack("Drums/Perc");
    clipPart(b, 3840);
    audioTrack("Empty");
    CRenderJob* j = exportJob();
    j->multitrack = 1;
    seams.folder = dir;
    // The Bass file of an earlier export: this one ends in 1.
    FILE* old = std::fopen((dir + "track_01_Bass.wav").c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fclose(old);
    EXPECT_TRUE(run("Export Project"));
    ASSERT_EQ(seams.opened, std::vector<std::string>{dir});
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    releaseWriters();
    EXPECT_EQ(exportFolderFiles(dir),
              (std::vector<std::string>{"track_01_Bass.wav", "track_01_Bass1.wav", "track_02_Drums_Perc.wav"}));
    const std::vector<float> bass = exportedLeft(dir + "track_01_Bass1.wav");
    ASSERT_EQ(bass.size(), static_cast<size_t>(4 * kGuiRate));
    EXPECT_GT(exportPeak(bass, 0, 2 * kGuiRate), 0.4f);
    EXPECT_LT(exportPeak(bass, 2 * kGuiRate + 2205, 4 * kGuiRate), 0.01f);  // after the clip
    const std::vector<float> drums = exportedLeft(dir + "track_02_Drums_Perc.wav");
    EXPECT_EQ(exportPeak(drums, 0, 2 * kGuiRate - 100), 0.0f);
    EXPECT_GT(exportPeak(drums, 2 * kGuiRate, 4 * kGuiRate), 0.4f);

    // A cancelled folder window goes back to the settings page.
    seams.folder.clear();
    seams.opened.clear();
    CWhenReady close(
        &app, [&] { return CExportDialog::running && isShown(CExportDialog::running); },
        [&] {
            CExportDialog* d = CExportDialog::running;
            d->onExport(nullptr);
            EXPECT_EQ(d->page, exportPageSettings);
            EXPECT_NE(dialogControl(d, "Save"), nullptr);
            d->close();
        });
    EXPECT_FALSE(run("Export Project", false, nullptr, false));
    EXPECT_TRUE(seams.opened.empty());
}

TEST_F(ExportDialogTest, SelectedPartsRenderAloneAndEveryFlagComesBackAlsoAfterACancel) {
    CTrack* a = audioTrack("A");
    CTrack* b = audioTrack("B");
    CPart* first = clipPart(a, 0, true);
    CPart* middle = clipPart(b, 3840);
    CPart* last = clipPart(b, 7680, true);
    clipPart(a, 11520);
    song.lane(a)->setFlags(kLaneMuted);
    song.lane(b)->setFlags(kLaneSoloed);
    // The user's lane flags (playback adds its own bits).
    auto userFlags = [&](CTrack* t) { return song.lane(t)->readFlags() & (kLaneMuted | kLaneSoloed); };
    const int32_t laneA = userFlags(a), laneB = userFlags(b);
    CRenderJob* j = exportJob();
    j->source = 2;
    seams.savePath = dir + "selected.wav";
    // The main window is closed while the render runs: it must see the
    // song as it was, so its close waits for the run's end.
    int32_t flagsAtClose = -1;
    owner->onClose = [&] { flagsAtClose = first->flags | last->flags | middle->flags; };
    seams.onSave = [&] { PostMessageA(owner->hwnd, WM_CLOSE, 0, 0); };
    EXPECT_TRUE(run("Export Project"));
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    EXPECT_EQ(j->startTick, 0);
    EXPECT_EQ(owner->closes, 0);
    pumpPending();
    EXPECT_EQ(owner->closes, 1);
    EXPECT_FALSE(owner->closedWhileRunning);
    EXPECT_EQ(flagsAtClose, 0);
    EXPECT_EQ(first->flags, 0);
    EXPECT_EQ(last->flags, 0);
    EXPECT_EQ(middle->flags, 0);
    EXPECT_EQ(userFlags(a), laneA);
    EXPECT_EQ(userFlags(b), laneB);
    releaseWriters();
    const std::vector<float> left = exportedLeft(seams.savePath);
    ASSERT_EQ(left.size(), static_cast<size_t>(6 * kGuiRate));
    EXPECT_GT(exportPeak(left, 0, 2 * kGuiRate), 0.4f);
    EXPECT_LT(exportPeak(left, 2 * kGuiRate + 2205, 4 * kGuiRate - 100), 0.01f);
    EXPECT_GT(exportPeak(left, 4 * kGuiRate, 6 * kGuiRate), 0.4f);

    // Cancelled halfway: the flags come back all the same.
    first->flags = kPartSelected;
    seams.savePath = dir + "cancelled.wav";
    seams.onSave = [&] { postKey(CExportDialog::running, VK_ESCAPE); };
    EXPECT_FALSE(run("Export Project"));
    EXPECT_EQ(first->flags, 0);
    EXPECT_EQ(middle->flags, 0);
    EXPECT_EQ(userFlags(a), laneA);
    EXPECT_EQ(userFlags(b), laneB);
}

TEST_F(ExportDialogTest, EmptyRangesAndSongsSayNothingToRender) {
    CRenderJob* j = exportJob();
    seams.savePath = dir + "empty.wav";
    EXPECT_FALSE(run("Export Project"));  // a song with no parts
    CTrack* t = audioTrack("A");
    clipPart(t, 0);
    j->source = 2;  // nothing selected
    EXPECT_FALSE(run("Export Project"));
    j->source = 1;
    song.program()->loopStart = 3840;
    song.program()->loopEnd = 960;
    EXPECT_FALSE(run("Export Project"));
    EXPECT_EQ(messageTexts(), (std::vector<std::string>(3, "Render: Nothing to render")));
    // No Audio Out carries the mix.
    seams.messages.clear();
    j->source = 0;
    j->channels.clear();
    EXPECT_FALSE(run("Export Project"));
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Export: Nothing to export"}));
    // Off-list settings from a hand-edited file are held to the lists.
    j->sampleRate = 0;
    j->bits = 7;
    j->fileType = 9;
    j->source = 5;
    j->checkFormat();
    EXPECT_EQ(j->sampleRate, 44100);
    EXPECT_EQ(j->bits, 16);
    EXPECT_EQ(j->fileType, 0);
    EXPECT_EQ(j->source, 0);
}

TEST_F(ExportDialogTest, AnMp3ExportLeavesOnlyTheMp3AndAFailedEncodeKeepsTheRender) {
    const CStr lame = CMp3Codec::defaultProgram();
    if (!fileExists(lame)) GTEST_SKIP() << "no lame.exe beside the tests";
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    CRenderJob* j = exportJob();
    j->fileType = exportMp3;
    j->bitrate = 128;
    // A file of the render's would-be name stays untouched.
    const std::string mine = dir + "song.wav";
    FILE* f = std::fopen(mine.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    std::fclose(f);
    seams.savePath = dir + "song.mp3";
    EXPECT_TRUE(run("Export Project"));
    EXPECT_TRUE(seams.messages.empty());
    releaseWriters();
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"song.mp3", "song.wav"}));
    FILE* check = std::fopen(mine.c_str(), "rb");
    char text[8] = {};
    ASSERT_NE(check, nullptr);
    std::fread(text, 1, 4, check);
    std::fclose(check);
    EXPECT_STREQ(text, "mine");
    // Decoded, the length within the encoder's delay and padding, and 440 Hz.
    const std::string decoded = dir + "decoded.wav";
    CMp3Codec codec;
    ASSERT_EQ(codec.run(CMp3Codec::decode, CStr(seams.savePath.c_str()), CStr(decoded.c_str())), 0);
    const std::vector<float> left = exportedLeft(decoded);
    EXPECT_GE(left.size(), static_cast<size_t>(2 * kGuiRate));
    EXPECT_LE(left.size(), static_cast<size_t>(2 * kGuiRate + 2 * 1152 + 576));
    int rising = 0;
    for (size_t i = 22051; i < 66150 && i < left.size(); i++) rising += left[i - 1] < 0.0f && left[i] >= 0.0f;
    EXPECT_NEAR(rising, 440, 2);

    // Without the encoder: told once, the render kept and named.
    exportMp3Program = CStr((dir + "missing\\lame.exe").c_str());
    seams.savePath = dir + "second.mp3";
    run("Export Project");
    releaseWriters();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].title, "Render");
    EXPECT_EQ(seams.messages[0].text.find("Could not encode file - make sure mp3 encoder is installed properly"), 0u);
    const std::string kept = dir + "second-render.wav";
    EXPECT_NE(seams.messages[0].text.find(kept), std::string::npos) << seams.messages[0].text;
    EXPECT_TRUE(exportFileThere(kept));
    EXPECT_FALSE(exportFileThere(dir + "second.mp3"));
}
