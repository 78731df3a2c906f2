// The export run through the dialog: one file of the whole song, one file
// per track and bus with the folder opened, the selected parts alone with
// every flag put back (after a cancel too, and with a close of the main
// window held until the run ends), the empty ranges told once the target is
// chosen, MP3 through the real encoder, an encode that runs to its end
// whatever the user presses, a disk that fills during the render, and a
// file that may not be written over told before the render (or at the move
// when it turns protected meanwhile).
#include "export_dialog_fixture.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "export/mp3_codec.h"
#include "framework/base/file_stream.h"
#include "framework/gui/file_window.h"
#include "framework/gui/message_box.h"
#include "engine/settings_file.h"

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

// A file on a disk with room for `room` bytes: writes past that fail, as
// they do on a full disk, while the header at the start can still be
// rewritten.
class CFullDiskStream : public CFileStream {
public:
    CFullDiskStream(const CStr& path, int room) : CFileStream(path, 1), room(room) {}
    int write(const void* src, int n) override {
        if (tell() + n > room) {
            written += n;
            return 0;
        }
        return CFileStream::write(src, n);
    }
    int room;
};

// The export's writer, its file on a disk that fills after the header and
// one 64 KB write of frames.
CAudioFile* fullDiskWriter(const CStr& path) {
    CAudioFile* f = createAudioFileForWriting(path);
    if (!f) return nullptr;
    delete f->file;
    f->file = new CFullDiskStream(path, 44 + 65536);
    return f;
}

std::string exportFileText(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

void writeExportFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

int64_t exportFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return (static_cast<int64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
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
    // Characters Windows allows in a name stay in it.
    clipPart(audioTrack("Rock'n'Roll [L+R];a=b"), 0);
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
              (std::vector<std::string>{"track_01_Bass.wav", "track_01_Bass1.wav", "track_02_Drums_Perc.wav",
                                        "track_03_Rock'n'Roll [L+R];a=b.wav"}));
    EXPECT_EQ(exportedLeft(dir + "track_03_Rock'n'Roll [L+R];a=b.wav").size(), static_cast<size_t>(4 * kGuiRate));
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

// The target comes first: the save or folder window is shown before an
// empty range is found, and one file per track with no track to capture is
// "Nothing to export". The files made for the render stay, a header and no
// frames, while the user's file of the chosen name stays as it was.
TEST_F(ExportDialogTest, TheTargetIsChosenBeforeAnEmptyRangeIsToldAndTheFilesMadeForItStay) {
    CRenderJob* j = nullptr;
    std::vector<std::string> order;
    seams.onSave = [&] { order.push_back("Save as"); };
    seams.onFolder = [&] { order.push_back("Select folder"); };
    seams.onMessage = [&] { order.push_back(seams.messages.back().title + ": " + seams.messages.back().text); };
    const std::string mix = dir + "mix.wav";
    writeExportFile(mix, "the user's old mix");
    const std::string folder = dir + "tracks\\";
    ASSERT_TRUE(makeFolder(CStr(folder.c_str())));
    seams.folder = folder;
    audioTrack("Empty");
    CPart* drums = nullptr;
    const std::vector<std::string> toldEmpty{"Save as", "Render: Nothing to render"};
    const std::vector<std::string> toldEmptyTracks{"Select folder", "Render: Nothing to render"};
    const std::vector<std::string> trackWavs{"track_01_Bass.wav", "track_02_Drums.wav"};
    struct {
        const char* what;
        bool parts;  // the song has parts from here on
        int source, multitrack, fileType;
        const char* saveAs;
        std::vector<std::string> order;
        std::vector<std::string> made;        // beside the user's mix.wav
        std::vector<std::string> madeTracks;  // in the chosen folder
    } cases[] = {
        {"a song with no parts", false, 0, 0, exportWav, "mix.wav", toldEmpty, {}, {}},
        {"no part to capture", false, 0, 1, exportWav, "", {"Select folder", "Export: Nothing to export"}, {}, {}},
        {"nothing selected", true, 2, 0, exportWav, "mix.wav", toldEmpty, {}, {}},
        {"locators the wrong way round", true, 1, 0, exportWav, "mix.wav", toldEmpty, {}, {}},
        {"a new file", true, 1, 0, exportWav, "new.wav", toldEmpty, {"new.wav"}, {}},
        {"a new AIFF", true, 1, 0, exportAiff, "new.aif", toldEmpty, {"new.aif"}, {}},
        {"MP3 beside the user's WAV", true, 1, 0, exportMp3, "mix.mp3", toldEmpty, {}, {}},
        {"a new MP3: the WAV it is made from", true, 1, 0, exportMp3, "new.mp3", toldEmpty, {"new.wav"}, {}},
        {"one file per track", true, 1, 1, exportWav, "", toldEmptyTracks, {}, trackWavs},
        {"one AIFF per track", true, 1, 1, exportAiff, "", toldEmptyTracks, {},
         {"track_01_Bass.aif", "track_02_Drums.aif"}},
        {"one MP3 per track", true, 1, 1, exportMp3, "", toldEmptyTracks, {}, trackWavs},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.parts && !drums) {
            clipPart(audioTrack("Bass"), 0);
            drums = clipPart(audioTrack("Drums"), 3840);
            song.program()->loopStart = 3840;
            song.program()->loopEnd = 960;
        }
        order.clear();
        seams.messages.clear();
        // A new job each time, as the export command makes it.
        j = exportJob();
        j->sampleRate = 48000;
        j->channelCount = 1;
        j->source = c.source;
        j->multitrack = c.multitrack;
        j->fileType = c.fileType;
        seams.savePath = dir + c.saveAs;
        EXPECT_FALSE(run("Export Project"));
        releaseWriters();
        EXPECT_EQ(order, c.order);
        std::vector<std::string> inDir = c.made;
        inDir.push_back("mix.wav");
        std::sort(inDir.begin(), inDir.end());
        EXPECT_EQ(exportFolderFiles(dir), inDir);
        EXPECT_EQ(exportFileText(mix), "the user's old mix");
        EXPECT_EQ(exportFolderFiles(folder), c.madeTracks);
        EXPECT_TRUE(seams.opened.empty());
        if (drums) {
            EXPECT_EQ(drums->flags, 0);
        }
        // Each a whole file of the chosen format without frames; gone
        // before the next case.
        std::vector<std::string> paths;
        for (const std::string& f : c.made) paths.push_back(dir + f);
        for (const std::string& f : c.madeTracks) paths.push_back(folder + f);
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            {
                CAudioFile f;
                ASSERT_TRUE(f.open(CStr(path.c_str())));
                EXPECT_EQ(f.frameCount, 0);
                EXPECT_EQ(f.sampleRate, 48000.0f);
                EXPECT_EQ(f.channels, 1);
            }
            EXPECT_EQ(exportFileText(path).substr(0, 4), path.substr(path.size() - 4) == ".aif" ? "FORM" : "RIFF");
            EXPECT_TRUE(deleteFile(CStr(path.c_str())));
        }
    }
    j->multitrack = 0;
    j->fileType = exportWav;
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

TEST_F(ExportDialogTest, AnMp3ExportLeavesOnlyTheMp3) {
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

}

// Without the encoder an MP3 export says so once, whatever the number of
// files, and leaves no file of its own: the WAVs made for the encoder go.
// The user's file of the chosen name stays as it was.
TEST_F(ExportDialogTest, AMissingEncoderIsToldOnceAndLeavesNoFile) {
    CTrack* a = audioTrack("Bass");
    clipPart(a, 0);
    clipPart(audioTrack("Drums"), 0);
    CRenderJob* j = exportJob();
    j->fileType = exportMp3;
    exportMp3Program = CStr((dir + "missing\\lame.exe").c_str());
    const std::string told = "Render: Could not encode file - make sure mp3 encoder is installed properly";
    const std::string mp3 = dir + "song.mp3";
    writeExportFile(mp3, "the user's old mp3");
    seams.savePath = mp3;
    run("Export Project");
    releaseWriters();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{told}));
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"song.mp3"}));
    EXPECT_EQ(exportFileText(mp3), "the user's old mp3");

    // One file per track: still told once, and none is left.
    seams.messages.clear();
    j->multitrack = 1;
    const std::string folder = dir + "tracks\\";
    ASSERT_TRUE(makeFolder(CStr(folder.c_str())));
    seams.folder = folder;
    run("Export Project");
    releaseWriters();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{told}));
    EXPECT_EQ(exportFolderFiles(folder), std::vector<std::string>());
}

// An MP3 export cancelled while it renders encodes nothing and keeps the
// WAVs it rendered so far, each header counting the frames it holds: the
// one file under the target's name with ".wav" where no file has that
// name (one that has it stays as it was, and the render goes), and every
// file of a multi-track export.
TEST_F(ExportDialogTest, AnMp3ExportCancelledWhileRenderingKeepsItsPartialWavs) {
    clipPart(audioTrack("Bass"), 0);
    clipPart(audioTrack("Drums"), 0);
    CRenderJob* j = exportJob();
    j->fileType = exportMp3;
    exportMp3Program = CStr((dir + "missing\\lame.exe").c_str());
    auto partial = [&](const std::string& path) {
        CAudioFile back;
        ASSERT_TRUE(back.open(CStr(path.c_str()))) << path;
        EXPECT_GT(back.frameCount, 0) << path;
        EXPECT_LT(back.frameCount, 2 * kGuiRate) << path;
        EXPECT_EQ(44 + static_cast<int64_t>(back.frameCount) * back.frameBytes, exportFileSize(path)) << path;
    };
    seams.savePath = dir + "song.mp3";
    seams.onSave = [&] { postKey(CExportDialog::running, VK_ESCAPE); };
    EXPECT_FALSE(run("Export Project"));
    EXPECT_TRUE(j->cancelled);
    releaseWriters();
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"song.wav"}));
    partial(dir + "song.wav");

    // The user's file of that name stays, and so does the old MP3.
    writeExportFile(dir + "song.wav", "the user's old wav");
    writeExportFile(dir + "song.mp3", "the user's old mp3");
    EXPECT_FALSE(run("Export Project"));
    releaseWriters();
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"song.mp3", "song.wav"}));
    EXPECT_EQ(exportFileText(dir + "song.wav"), "the user's old wav");
    EXPECT_EQ(exportFileText(dir + "song.mp3"), "the user's old mp3");

    // One file per track: both stay, and the folder is not opened.
    j->multitrack = 1;
    const std::string folder = dir + "tracks\\";
    ASSERT_TRUE(makeFolder(CStr(folder.c_str())));
    seams.folder = folder;
    seams.onSave = nullptr;
    seams.onFolder = [&] { postKey(CExportDialog::running, VK_ESCAPE); };
    EXPECT_FALSE(run("Export Project"));
    EXPECT_TRUE(j->cancelled);
    releaseWriters();
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    EXPECT_TRUE(seams.opened.empty());
    EXPECT_EQ(exportFolderFiles(folder), (std::vector<std::string>{"track_01_Bass.wav", "track_02_Drums.wav"}));
    partial(folder + "track_01_Bass.wav");
    partial(folder + "track_02_Drums.wav");
}

// A target that cannot be created is named, and the run ends there: the
// dialog stays on the processing page until the user closes it. An MP3
// export names the WAV it renders first.
// A file the export may not create, or may not write over, is told before
// anything is rendered; the dialog waits on its processing page.
TEST_F(ExportDialogTest, ATargetThatCannotBeCreatedLeavesTheDialogOnTheProcessingPage) {
    enum Why { writerFails, readOnly, heldLocked };
    struct Row {
        const char* name;
        int fileType;
        Why why;
        const char* chosen;  // the save window's answer, a file the user has
        const char* told;    // the file the message names
    };
    const Row rows[] = {
        {"WAV", exportWav, writerFails, "mix.wav", "mix.wav"},
        {"AIFF", exportAiff, writerFails, "mix.aif", "mix.aif"},
        {"MP3", exportMp3, writerFails, "mix.mp3", "mix.wav"},
        {"read-only WAV", exportWav, readOnly, "mix.wav", "mix.wav"},
        {"read-only AIFF", exportAiff, readOnly, "mix.aif", "mix.aif"},
        {"locked WAV", exportWav, heldLocked, "mix.wav", "mix.wav"},
    };
    clipPart(audioTrack("Vox"), 0);
    clipPart(audioTrack("Vox2"), 3840);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRenderJob* j = exportJob();
        j->fileType = row.fileType;
        const std::string folder = dir + row.name + "\\";
        ASSERT_TRUE(makeFolder(CStr(folder.c_str())));
        const std::string chosen = folder + row.chosen;
        writeExportFile(chosen, "the user's old mix");
        exportCreateWriter = createAudioFileForWriting;
        if (row.why == writerFails) exportCreateWriter = [](const CStr&) -> CAudioFile* { return nullptr; };
        if (row.why == readOnly) {
            EXPECT_TRUE(SetFileAttributesA(chosen.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        // Another program's handle that lets nobody else write.
        HANDLE held = row.why == heldLocked ? CreateFileA(chosen.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                            : INVALID_HANDLE_VALUE;
        if (row.why == heldLocked) {
            EXPECT_NE(held, INVALID_HANDLE_VALUE);
        }
        seams.savePath = chosen;
        seams.messages.clear();
        int pageAfter = -1;
        bool cancelShown = false;
        int pumpsAtMessage = -1;
        seams.onMessage = [&] { pumpsAtMessage = CExportDialog::running ? CExportDialog::running->pumpsTaken : -1; };
        CWhenReady look(
            &app, [&] { return !seams.messages.empty() && CExportDialog::running && !CExportDialog::running->busy; },
            [&] {
                CExportDialog* d = CExportDialog::running;
                pageAfter = d->page;
                cancelShown = dialogControl<CButton>(d, "Cancel") != nullptr;
                postKey(d, VK_ESCAPE);
            },
            [] {}, 10000);
        EXPECT_FALSE(run("Export Project"));
        seams.onMessage = nullptr;
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (row.why == readOnly) {
            EXPECT_NE(GetFileAttributesA(chosen.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
            SetFileAttributesA(chosen.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        EXPECT_TRUE(look.done);
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Render: Could not create file " + folder + row.told}));
        EXPECT_EQ(pageAfter, exportPageProcessing);
        EXPECT_TRUE(cancelShown);
        // Told before a block was rendered.
        EXPECT_EQ(pumpsAtMessage, 0);
        releaseWriters();
        EXPECT_EQ(exportFileText(chosen), "the user's old mix");
        EXPECT_EQ(exportFolderFiles(folder), (std::vector<std::string>{row.chosen}));
    }
}

// The chosen file, made write-protected once the export has checked it.
std::string& protectedLaterPath() {
    static std::string path;
    return path;
}

CAudioFile* protectingWriter(const CStr& path) {
    SetFileAttributesA(protectedLaterPath().c_str(), FILE_ATTRIBUTE_READONLY);
    return createAudioFileForWriting(path);
}

// A file protected while the song renders is found at the move: it stays,
// the render goes, and the message says the file was not overwritten.
TEST_F(ExportDialogTest, AFileProtectedDuringTheRenderIsToldAtTheMoveAndStays) {
    clipPart(audioTrack("Vox"), 0);
    exportJob();
    const std::string mix = dir + "mix.wav";
    writeExportFile(mix, "the user's old mix");
    protectedLaterPath() = mix;
    exportCreateWriter = protectingWriter;
    seams.savePath = mix;
    EXPECT_FALSE(run("Export Project"));
    const bool wasProtected = (GetFileAttributesA(mix.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
    SetFileAttributesA(mix.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(wasProtected);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Render: Could not overwrite file: " + mix}));
    releaseWriters();
    EXPECT_EQ(exportFileText(mix), "the user's old mix");
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"mix.wav"}));
}

TEST_F(ExportDialogTest, ADiskThatFillsStopsTheRenderNamesTheFileAndReportsFailure) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    clipPart(t, 3840);
    CRenderJob* j = exportJob();
    seams.savePath = dir + "full.wav";
    exportCreateWriter = fullDiskWriter;
    EXPECT_FALSE(run("Export Project"));
    EXPECT_TRUE(j->cancelled);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Render: Could not write file " + seams.savePath}));
    EXPECT_TRUE(seams.opened.empty());
    EXPECT_FALSE(song.root->playing);
    releaseWriters();
    // The file holds what reached the disk, and its header says just that.
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(seams.savePath.c_str())));
    EXPECT_GT(back.frameCount, 0);
    EXPECT_LT(back.frameCount, 4 * kGuiRate);
    EXPECT_EQ(44 + static_cast<int64_t>(back.frameCount) * back.frameBytes, exportFileSize(seams.savePath));
}

// The user's file of the chosen name stays as it was until a whole render
// takes its place: a Cancel, a disk that fills or an encoder that fails
// leaves it, and no render is left beside it.
TEST_F(ExportDialogTest, AFileOfTheChosenNameStaysUntilTheWholeRenderReplacesIt) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    clipPart(t, 3840);
    CRenderJob* j = exportJob();
    const std::string mix = dir + "mix.wav";
    writeExportFile(mix, "the user's old mix");
    seams.savePath = mix;

    // Cancelled after the first block.
    seams.onSave = [&] { postKey(CExportDialog::running, VK_ESCAPE); };
    EXPECT_FALSE(run("Export Project"));
    EXPECT_TRUE(j->cancelled);
    releaseWriters();
    EXPECT_EQ(exportFileText(mix), "the user's old mix");
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"mix.wav"}));

    // The disk fills: told, under the name the user chose.
    seams.onSave = nullptr;
    exportCreateWriter = fullDiskWriter;
    EXPECT_FALSE(run("Export Project"));
    releaseWriters();
    exportCreateWriter = createAudioFileForWriting;
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Render: Could not write file " + mix}));
    EXPECT_EQ(exportFileText(mix), "the user's old mix");
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"mix.wav"}));

    // A whole render replaces it.
    seams.messages.clear();
    EXPECT_TRUE(run("Export Project"));
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    releaseWriters();
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"mix.wav"}));
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(mix.c_str())));
    EXPECT_EQ(back.frameCount, 4 * kGuiRate);
    back.close();

    // An MP3 whose encoder is missing: the old MP3 stays, and no render is
    // left beside it.
    const std::string mp3 = dir + "mix.mp3";
    writeExportFile(mp3, "the user's old mp3");
    j->fileType = exportMp3;
    exportMp3Program = CStr((dir + "missing\\lame.exe").c_str());
    seams.savePath = mp3;
    run("Export Project");
    releaseWriters();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(exportFileText(mp3), "the user's old mp3");
    EXPECT_EQ(exportFolderFiles(dir), (std::vector<std::string>{"mix.mp3", "mix.wav"}));
}

namespace {
// The program's own save and folder windows, taken before the fixture puts
// its seams there.
const auto exportRealChooseSavePath = exportChooseSavePath;
const auto exportRealChooseFolder = exportChooseFolder;

// What a file window of the run showed when it came up.
struct ExportShownFileWindow {
    std::string title, name, folder, iniPath;
    bool showFiles = true;
};

ExportShownFileWindow exportLookAt(CFileWindow* w) {
    ExportShownFileWindow s;
    s.title = w->name.text();
    s.name = w->nameField->text.text();
    s.folder = w->folder.upper().text();
    s.iniPath = w->iniPath.text();
    s.showFiles = w->showFiles;
    return s;
}

CFileWindow* exportShownFileWindow(CApp* app) {
    CFileWindow* w = dynamic_cast<CFileWindow*>(lastShownWindow(app));
    return w && isShown(w) ? w : nullptr;
}

// The settings file of a test, put back afterwards.
struct ExportSettingsScope {
    explicit ExportSettingsScope(const std::string& path) { setSettingsFilePath(CStr(path.c_str())); }
    ~ExportSettingsScope() { setSettingsFilePath(CStr()); }
};
}  // namespace

// "Save as" opens where a new file window opens, with the bare name in its
// name field and its place kept in the settings file. It asks before the
// file the run writes is replaced: a name typed with another extension
// writes the format's file, and the question names that file.
TEST_F(ExportDialogTest, TheSaveAsWindowProposesTheBareNameAndAsksBeforeReplacingTheFileWritten) {
    clipPart(audioTrack("Vox"), 0);
    CRenderJob* j = exportJob();
    j->targetPath = CStr((dir + "My Song").c_str());
    exportChooseSavePath = exportRealChooseSavePath;
    const std::string ini = dir + "settings\\tonavoQV.ini";
    ASSERT_TRUE(makeFolder(CStr((dir + "settings").c_str())));
    ExportSettingsScope settingsFile(ini);
    writeExportFile(dir + "song.wav", "the user's old wav");
    ExportShownFileWindow shown;
    std::vector<std::string> questions;
    auto shownBox = [&] { return dynamic_cast<CMessageBox*>(lastShownWindow(&app)); };
    CWhenReady type(&app, [&] { return exportShownFileWindow(&app) != nullptr; }, [&] {
        CFileWindow* w = exportShownFileWindow(&app);
        shown = exportLookAt(w);
        w->nameField->text = CStr((dir + "song.mp3").c_str());
        postKey(w, VK_RETURN);
    });
    // Cancel keeps the window open; OK the second time.
    CWhenReady no(&app, [&] { return shownBox() != nullptr; }, [&] {
        questions.push_back(shownBox()->message.text());
        postKey(shownBox(), VK_ESCAPE);
    });
    CWhenReady again(&app, [&] { return no.done && !shownBox() && exportShownFileWindow(&app); },
                     [&] { postKey(exportShownFileWindow(&app), VK_RETURN); });
    CWhenReady yes(&app, [&] { return again.done && shownBox() != nullptr; }, [&] {
        questions.push_back(shownBox()->message.text());
        postKey(shownBox(), VK_RETURN);
    });
    EXPECT_TRUE(run("Export Project"));
    EXPECT_EQ(shown.title, "Save as");
    EXPECT_EQ(shown.name, "My Song");
    EXPECT_EQ(shown.folder, "C:");
    EXPECT_EQ(shown.iniPath, ini);
    const std::string question = "'" + dir + "song.wav' already exists. Do you want to replace it?";
    EXPECT_EQ(questions, std::vector<std::string>(2, question));
    EXPECT_STREQ(j->targetPath.text(), (dir + "song").c_str());
    releaseWriters();
    EXPECT_EQ(exportFolderFiles(dir), std::vector<std::string>{"song.wav"});
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr((dir + "song.wav").c_str())));
    EXPECT_EQ(back.frameCount, 2 * kGuiRate);
}

// "Select folder" is a folder chooser that opens where a new file window
// opens and keeps no place of its own; its current folder takes the files.
TEST_F(ExportDialogTest, TheSelectFolderWindowOpensAsANewFileWindowAndItsFolderTakesTheFiles) {
    clipPart(audioTrack("Bass"), 0);
    CRenderJob* j = exportJob();
    j->targetPath = CStr((dir + "My Song").c_str());
    j->multitrack = 1;
    exportChooseFolder = exportRealChooseFolder;
    ExportSettingsScope settingsFile(dir + "tonavoQV.ini");
    const std::string folder = dir + "tracks";
    ASSERT_TRUE(makeFolder(CStr(folder.c_str())));
    ExportShownFileWindow shown;
    CWhenReady choose(&app, [&] { return exportShownFileWindow(&app) != nullptr; }, [&] {
        CFileWindow* w = exportShownFileWindow(&app);
        shown = exportLookAt(w);
        w->fillList(CStr(folder.c_str()), true);
        postKey(w, VK_RETURN);
    });
    EXPECT_TRUE(run("Export Project"));
    EXPECT_EQ(shown.title, "Select folder");
    EXPECT_FALSE(shown.showFiles);
    EXPECT_EQ(shown.folder, "C:");
    EXPECT_EQ(shown.iniPath, "");
    EXPECT_EQ(seams.opened, std::vector<std::string>{folder});
    releaseWriters();
    EXPECT_EQ(exportFolderFiles(folder + "\\"), std::vector<std::string>{"track_01_Bass.wav"});
    EXPECT_FALSE(exportFileThere(dir + "tonavoQV.ini"));
}

#ifdef TONAVOQ_MP3_STAND_IN
// An MP3 export over an existing MP3: the encoder writes beside it, and
// its whole output replaces the old file (a Cancel while it encodes leaves
// the old one: CancelEndsARunningEncoderAndLeavesNoFile).
TEST_F(ExportDialogTest, AnMp3OverAnExistingMp3IsReplacedOnlyByAWholeEncode) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    CRenderJob* j = exportJob();
    j->fileType = exportMp3;
    exportMp3Program = CStr(testHostPath(TONAVOQ_MP3_STAND_IN).c_str());
    const std::string mp3 = dir + "song.mp3";
    writeExportFile(mp3, "the user's old mp3");
    seams.savePath = mp3;
    EXPECT_TRUE(run("Export Project"));
    EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
    releaseWriters();
    // The stand-in's output is a WAV under the MP3's name.
    EXPECT_EQ(exportFileText(mp3).substr(0, 4), "RIFF");
    // The stand-in's notes sit beside the file it was asked to write.
    EXPECT_EQ(exportFolderFiles(dir),
              (std::vector<std::string>{"song-render.mp3.args", "song-render.mp3.pid", "song.mp3"}));
}
#endif

#ifdef TONAVOQ_MP3_STAND_IN
// Cancel and Escape stop a render, not an encode: pressed while the encoder
// runs, they leave it to its end, and its whole MP3 replaces the user's.
TEST_F(ExportDialogTest, CancelAndEscapeWhileTheEncoderRunsLeaveItToItsEnd) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    CRenderJob* j = exportJob();
    j->fileType = exportMp3;
    exportMp3Program = CStr(testHostPath(TONAVOQ_MP3_STAND_IN).c_str());
    // The stand-in takes three seconds on whatever it is given.
    SetEnvironmentVariableA("TONAVOQ_STAND_IN_FAULT", "SLOW");
    seams.savePath = dir + "song.mp3";
    const std::string pidFile = dir + "song-render.mp3.pid";
    for (const char* press : {"Cancel", "Escape"}) {
        SCOPED_TRACE(press);
        writeExportFile(seams.savePath, "the user's old mp3");
        deleteFile(CStr(pidFile.c_str()));
        seams.messages.clear();
        // Where Cancel is, taken once the processing page shows.
        std::atomic<HWND> dialog{nullptr};
        POINT cancel = {0, 0};
        seams.onSave = [&] {
            CExportDialog* d = CExportDialog::running;
            CControl* c = dialogControl(d, "Cancel");
            ASSERT_NE(c, nullptr);
            const CRect r = c->getRectInWindow();
            cancel = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            dialog = d->hwnd;
        };
        // Pressed once the encoder runs, as a user would.
        bool started = false;
        std::thread user([&] {
            for (int waited = 0; waited < 20000 && !started; waited += 20) {
                Sleep(20);
                started = exportFileThere(pidFile);
            }
            if (!started || !dialog) return;
            Sleep(200);  // the encoder well under way
            if (std::string(press) == "Cancel") {
                PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cancel.x, cancel.y));
                PostMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(cancel.x, cancel.y));
            } else {
                PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageA(dialog, WM_KEYUP, VK_ESCAPE, 0xC0000001);
            }
        });
        const bool rendered = run("Export Project");
        user.join();
        // The press, taken only now, reaches no window of the run.
        pumpPending();
        ASSERT_TRUE(started) << "the encoder never started";
        EXPECT_TRUE(rendered);
        EXPECT_FALSE(j->cancelled);
        EXPECT_TRUE(seams.messages.empty()) << messageTexts()[0];
        releaseWriters();
        // The stand-in's whole output (a WAV under the MP3's name).
        const std::string mp3 = exportFileText(seams.savePath);
        EXPECT_EQ(mp3.substr(0, 4), "RIFF");
        EXPECT_GT(mp3.size(), 44u);
        EXPECT_EQ(exportFolderFiles(dir),
                  (std::vector<std::string>{"song-render.mp3.args", "song-render.mp3.pid", "song.mp3"}));
    }
    SetEnvironmentVariableA("TONAVOQ_STAND_IN_FAULT", nullptr);
}
#endif
