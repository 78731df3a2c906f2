// GUI thread: the project file reader.
//
// The file is walked block by block up to its end. A block's handler reads
// inside the block's declared size (capped at the file's end); when it
// stops elsewhere the reader says so once ("Error reading block: ...") and
// goes on at the declared end, so a damaged block costs that block only. A
// negative size cannot be stepped over: the project is reset to an empty
// one. Every count and index is checked against the bytes and the lists
// there are before anything is made.
#include <cmath>
#include <vector>

#include "app/component_factory.h"
#include "app/project_file.h"
#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/block_fields.h"
#include "engine/comp_blocks.h"
#include "mixer/mixer_page.h"
#include "engine/controller_map.h"
#include "engine/midi_buffer.h"
#include "engine/path_checks.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "sequencer/model/file_names.h"
#include "processors/chords/chord.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kMaxAudioFiles = 65536;
// A page's and a controller map's entry beside its name, and a mapping:
// structures of the read's budget (the program limits none of their counts).
constexpr int64_t kBuildNamedEntry = 64;
// A file-backed entry that opens streams through two 64 KB buffers.
constexpr int64_t kBuildStreamedFile = 136 << 10;

// The text after the last '/' or '\'.
CStr fileNameOf(const CStr& path) {
    const char* t = path.text();
    const char* name = t;
    for (const char* p = t; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return CStr(name);
}

template <typename T>
T* itemAt(CList& list, int32_t index) {
    return index >= 0 && index < list.count ? static_cast<T*>(list.getAt(index)) : nullptr;
}

struct CSequencerPins {
    CComp* sequencer;
    int32_t counts[4];  // "min", "mout", "ain", "aout" blocks of the file
};

class CProjectReader {
public:
    CProjectReader(CProject* p, CProjectFileHost* h) : project(p), host(h), comps(p) {}

    CProject* project;
    CProjectFileHost* host;
    CCompBlockReader comps;
    CControllerMap* currentMap = nullptr;
    CStr audioFolderPath;
    std::vector<CSequencerPins> sequencerPins;
    // The root's window record may move the main window.
    bool placeMainWindow = false;
    // "samples2" read: a later older "samples" block is passed over; the
    // entries an older block gave before it are replaced.
    bool newerSamples = false;
    int32_t olderSampleEntries = 0;
    // Set when the block ended before the fields it names (a count or a
    // length beyond it): the user is told, as for any block that is not
    // read to its end.
    bool shortFields = false;

    void block(CStream* s, const CStr& name, int end);
    bool sequencerPin(CStream* s, const CStr& name, int end);
    void readAudioFile(CStream* s, int end, bool inFolderByte);
    void readSampleTable(CStream* s, int end, bool newer);
    void readMapping(CStream* s, int end);
    void afterSequencer(CSequencer* seq);
    CStr removableDriveCopy(const CStr& file);
};

// The copy of an audio file of a project on a removable drive, made in the
// system's temporary folder under a free name and listed for deletion when
// the project is cleared; "" when the project is elsewhere or the copy
// failed (a partial copy is removed).
CStr CProjectReader::removableDriveCopy(const CStr& file) {
    if (!projectOnRemovableDrive || !projectOnRemovableDrive(project->projectPath) || !fileExists(file)) return CStr();
    const CStr temp = tempFolder();
    if (temp.isEmpty() || !isDirectory(temp)) return CStr();
    const CStr name = fileNameOf(file);
    const CStr copy = uniqueFilePath(pathChangeExt(name, CStr()), pathExt(name), temp, fileExists);
    if (!copyFile(file, copy)) {
        if (fileExists(copy)) deleteFile(copy);
        return CStr();
    }
    project->noteCreatedFile(copy);
    project->deleteFileAtExit(copy);
    return copy;
}

// The shared pins of a sequencer come from its tracks: its pin blocks only
// count, and "aout" makes the matching track channel current for its strip.
bool CProjectReader::sequencerPin(CStream* s, const CStr& name, int end) {
    CComp* c = comps.currentComp;
    if (!c || c->type != compSequencer) return false;
    static const char* const names[4] = {"min", "mout", "ain", "aout"};
    int k = 0;
    while (k < 4 && !(name == names[k])) ++k;
    if (k == 4) return false;
    if (sequencerPins.empty() || sequencerPins.back().sequencer != c) sequencerPins.push_back({c, {0, 0, 0, 0}});
    const int32_t index = sequencerPins.back().counts[k]++;
    if (k == 3) comps.currentChannel = itemAt<CChannel>(c->outputChannels, index);
    s->seek(end, 0);
    return true;
}

void CProjectReader::afterSequencer(CSequencer* seq) {
    if (sequencerPins.empty() || sequencerPins.back().sequencer != seq) sequencerPins.push_back({seq, {0, 0, 0, 0}});
    // The windows of the song's own components follow the same rules as
    // the components' "comped".
    auto window = [this](CComp* c) {
        if (!c) return;
        if (c->editorRect.page >= 1 && comps.pageFrame) c->editorParent = comps.pageFrame;
        if (c->editorRect.open && comps.editorsToOpen.indexOf(c) < 0) comps.editorsToOpen.add(c);
    };
    for (CTrack* t : listItems<CTrack>(seq->tracks)) {
        window(t);
        window(t->arpeggiator);
        window(t->chord);
    }
    window(seq->editorComp);
}

// One entry of the audio file table. The older table ("samples") has no
// in-folder byte: its file-backed entries are opened by their path.
void CProjectReader::readAudioFile(CStream* s, int end, bool inFolderByte) {
    CStr path;
    if (!readStringIn(s, end, &path) || !hasBytes(s, end, 8)) {
        shortFields = true;
        s->seek(end, 0);
        return;
    }
    const float rate = s->readFloat();
    int bits = s->readByte();
    int channels = s->readByte();
    const int storage = s->readByte();
    const int fixedRate = s->readByte();
    if (bits != 16 && bits != 24 && bits != 32) bits = 16;
    if (channels != 1 && channels != 2) channels = 2;
    CAudioFile* f = new CAudioFile;
    f->fixedRate = static_cast<uint8_t>(fixedRate);
    const int intRate = std::isfinite(rate) && rate >= 1.0f && rate <= 1e6f ? static_cast<int>(rate) : 44100;
    f->setFormat(intRate, bits, channels);
    if (storage == 1) {
        const int inFolder = !inFolderByte ? 255 : hasBytes(s, end, 1) ? s->readByte() : 255;
        CStr open = path;
        // Files saved in the audio folder are looked for in the current one,
        // by their file name only.
        const CStr name = fileNameOf(path);
        if (inFolder == 0 && !audioFolderPath.isEmpty() && isPlainFolderName(name))
            open = pathAddSlash(audioFolderPath) + name;
        f->streamed = 1;
        // From a removable drive the file plays from a copy in the
        // temporary folder; the entry keeps naming the file itself.
        const CStr copy = open.isEmpty() ? CStr() : removableDriveCopy(open);
        if (!copy.isEmpty() && takeReadBufferBudget(kBuildStreamedFile) && f->open(copy)) {
            f->path = open;
            f->cached = 1;
        } else if (!open.isEmpty() && takeReadBufferBudget(kBuildStreamedFile) && f->open(open)) {
            f->path = open;
        } else {
            f->path = path;
            // Opening failed: the entry stays as a silent one. Its path came
            // from the file and names nothing this program made, so it can
            // never be removed from disk with the object.
            f->removeUnkept = 0;
        }
    } else {
        f->path = path;
        f->removeUnkept = 0;
        const int32_t frames = hasBytes(s, end, 4) ? s->readInt() : 0;
        const int64_t bytes = static_cast<int64_t>(frames) * f->frameBytes;
        // The frames are checked against the bytes the block holds before
        // anything is allocated.
        if (bytes > end - s->tell()) shortFields = true;
        if (frames > 0 && bytes <= end - s->tell()) {
            f->data = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
            if (f->data && s->read(f->data, static_cast<int>(bytes)) == bytes) {
                f->frameCount = frames;
                f->loaded = 1;
                f->streamed = 0;
            } else {
                delete[] f->data;
                f->data = nullptr;
            }
        }
    }
    // The background threads walk the list.
    project->pauseBackgroundThreads();
    project->audioFiles.add(f);
    project->resumeBackgroundThreads();
}

void CProjectReader::readSampleTable(CStream* s, int end, bool newer) {
    if (!newer && newerSamples) {
        s->seek(end, 0);  // the newer table was read
        return;
    }
    if (newer && !newerSamples) {
        // Song blocks look their files up by table index, so one table only.
        for (; olderSampleEntries > 0; --olderSampleEntries) {
            CAudioFile* f = static_cast<CAudioFile*>(project->audioFiles.last());
            project->pauseBackgroundThreads();
            project->audioFiles.remove(f);
            project->resumeBackgroundThreads();
            f->removeUnkept = 0;  // a file of the user's, never ours to remove
            delete f;
        }
        newerSamples = true;
    }
    if (!hasBytes(s, end, 4)) return;
    const int32_t n = s->readInt();
    // An entry takes at least 12 bytes: the count cannot outrun the block.
    int i = 0;
    for (; i < n && hasBytes(s, end, 12) && project->audioFiles.count < kMaxAudioFiles; ++i) {
        readAudioFile(s, end, newer);
        if (!newer) ++olderSampleEntries;
    }
    if (i < n && !hasBytes(s, end, 12)) shortFields = true;
}

void CProjectReader::readMapping(CStream* s, int end) {
    if (!hasBytes(s, end, 48)) return;
    // A mapping without a map before it has nothing to join: read and dropped.
    if (!currentMap || !takeReadBudget(sizeof(CControllerMapping))) {
        s->seek(48, 1);
        return;
    }
    int32_t w[12];
    for (int32_t& v : w) v = s->readInt();
    CControllerMapping* m = new CControllerMapping;
    auto ownerOf = [this](int32_t list, int32_t index) -> CComp* {
        return list == 0 ? itemAt<CComp>(project->children, index)
               : list == 1 ? itemAt<CComp>(project->buses, index)
                           : nullptr;
    };
    switch (w[0]) {
    case 1: m->target = itemAt<CComp>(project->children, w[1]); break;
    case 3: m->target = itemAt<CComp>(project->buses, w[1]); break;
    case 4: {
        m->owner = ownerOf(w[1], w[2]);
        CChannel* ch = m->owner ? itemAt<CChannel>(m->owner->outputChannels, w[3]) : nullptr;
        m->secondOwner = ch;
        m->target = ch ? itemAt<CComp>(ch->inserts, w[4]) : nullptr;
        break;
    }
    case 6:
        m->owner = ownerOf(w[1], w[2]);
        m->target = m->owner ? itemAt<CChannel>(m->owner->outputChannels, w[3]) : nullptr;
        break;
    case 7: {
        m->owner = itemAt<CComp>(project->children, w[1]);
        CChannel* ch = m->owner ? itemAt<CChannel>(m->owner->outputChannels, w[2]) : nullptr;
        m->secondOwner = ch;
        m->target = ch && w[3] >= 0 && w[3] < kSendCount ? ch->sends[w[3]] : nullptr;
        break;
    }
    default: break;
    }
    m->enabled = w[5];
    m->paramIndex = w[6];
    m->controller = w[7];
    m->rangeMin = w[8];
    m->rangeMax = w[9];
    currentMap->mappings.add(m);
}

void CProjectReader::block(CStream* s, const CStr& name, int end) {
    if (sequencerPin(s, name, end)) return;
    CComp* before = comps.currentComp;
    const int start = s->tell();
    if (comps.readBlock(s, name, end)) {
        if ((name == "comp2" || name == "comp") && comps.currentComp && comps.currentComp != before &&
            comps.currentComp->type == compSequencer)
            afterSequencer(static_cast<CSequencer*>(comps.currentComp));
        else if (name == "comped" && comps.currentComp == project && placeMainWindow && end - start >= 32)
            host->placeMainWindow(project->editorRect);
        return;
    }
    auto word = [s, end](int32_t* v) {
        if (!hasBytes(s, end, 4)) return false;
        *v = s->readInt();
        return true;
    };
    int32_t v = 0;
    if (name == "bpm") {
        if (hasBytes(s, end, 4)) {
            const float bpm = s->readFloat();
            if (std::isfinite(bpm)) {
                project->setTempo(bpm);
                project->tempo = project->setTempoValue;
            }
        }
    } else if (name == "loop") {
        if (word(&v)) project->loopOn = v;
    } else if (name == "audiodir") {
        CStr folder;
        if (readStringIn(s, end, &folder)) {
            // One plain folder name beside the project file, nothing else.
            project->audioFolderName = isPlainFolderName(folder) ? folder : CStr();
            audioFolderPath = project->audioFolderName.isEmpty() || project->projectPath.isEmpty()
                                  ? CStr()
                                  : pathAddSlash(pathFolder(project->projectPath)) + project->audioFolderName;
        }
    } else if (name == "samples2" || name == "samples") {
        readSampleTable(s, end, name == "samples2");
    } else if (name == "page") {
        CStr page;
        if (readStringIn(s, end, &page)) {
            if (takeReadBudget(kBuildNamedEntry + page.length())) host->pages.add(page);
            // Four words kept for the page.
            if (hasBytes(s, end, 16))
                s->seek(16, 1);
            else
                shortFields = true;
        }
    } else if (name == "pagei") {
        if (word(&v)) {
            host->currentPage = v;
            host->modularVisible = v == 0;
        }
    } else if (name == "pageModular") {
        if (word(&v)) host->pageModular = v;
    } else if (name == "mixer") {
        host->loadMixer(s, end);
    } else if (name == "mixed") {
        if (hasBytes(s, end, 32)) {
            readEditorRect(s, host->mixerRect);
            host->mixerToReopen = host->mixerRect.open != 0;
            // Its window's parent follows from the page when it is made.
            if (CMixerPage* page = host->mixerPage) page->editorRect = host->mixerRect;
        }
    } else if (name == "cm") {
        CStr mapName;
        currentMap = nullptr;
        if (readStringIn(s, end, &mapName) && hasBytes(s, end, 1)) {
            const int32_t flag = s->readByte();
            if (takeReadBudget(static_cast<int64_t>(sizeof(CControllerMap)) + kBuildNamedEntry + mapName.length())) {
                currentMap = new CControllerMap;
                currentMap->setName(mapName);
                currentMap->flag = flag;
                project->controllerMaps.add(currentMap);
            }
            // Six spare fields.
            if (hasBytes(s, end, 15))
                s->seek(15, 1);
            else
                shortFields = true;
        }
    } else if (name == "cmap") {
        readMapping(s, end);
    } else if (name == "cmi") {
        if (word(&v)) project->currentControllerMap = v;
    } else if (name == "cmed") {
        if (hasBytes(s, end, 32)) {
            readEditorRect(s, project->mapRect);
            host->mapWindowShown = project->mapRect.open != 0;
        }
    } else if (name == "automap") {
        if (word(&v))
            // Sixteen bindings; further values are read and dropped.
            for (int i = 0; i < v; ++i) {
                if (!hasBytes(s, end, 4)) {
                    shortFields = true;
                    break;
                }
                const int32_t controller = s->readInt();
                if (i < 16) project->remote[i].controller = controller;
            }
    } else if (name == "modsb") {
        if (hasBytes(s, end, 8)) {
            host->modularScroll[0] = s->readInt();
            host->modularScroll[1] = s->readInt();
        }
    } else {
        static const char* const cc[5] = {"ccplay", "ccstop", "ccrew", "ccrec", "ccbpm"};
        for (int i = 0; i < 5; ++i)
            if (name == cc[i]) {
                if (word(&v)) project->learnedControllers[i] = v;
                return;
            }
        s->seek(end, 0);  // a block of a newer writer
        return;
    }
    // The mixer page's payload is its own reader's.
    if (name == "mixer") s->seek(end, 0);
}

void resetProject(CProject* project, CProjectFileHost* host) {
    project->clear();
    host->clear();
    project->createPorts();
    project->projectPath = CStr();
}

}  // namespace

bool (*projectOnRemovableDrive)(const CStr& projectPath) = isRemovableDrive;

bool isProjectStream(CStream* s) {
    if (!s) return false;
    s->seek(0, 0);
    bool magic = false;
    if (s->getSize() >= 7 && s->readInt() == 3) {
        char m[3];
        magic = s->read(m, 3) == 3 && m[0] == 'Q' && m[1] == 'V' && m[2] == 'F';
    }
    s->seek(0, 0);
    return magic;
}

bool readProject(CProject* project, CProjectFileHost* host, CStream* s) {
    if (!project || !host || !s) return false;
    if (!createComponentHook()) registerComponentFactory();
    if (!isProjectStream(s)) return false;
    const int total = s->getSize();
    s->seek(7, 0);

    const CStr path = project->projectPath;
    project->clear();
    host->clear();
    project->projectPath = path;
    project->audioFolderName = CStr();

    // Everything the file's blocks build, nested payloads included, is
    // charged to one budget.
    CReadBudget budget(total);
    CProjectReader r(project, host);
    r.comps.reopenEditors = false;
    r.comps.pageFrame = host->pageFrame;
    {
        CIniFile ini(settingsFilePath());
        r.placeMainWindow = ini.readInt(CStr("options"), CStr("savePosAndSize"), 0) == 1 &&
                            currentProject.load() == project;
    }
    bool failed = false;
    std::vector<CComp*> toReopen;
    CStr failedName;
    int32_t failedSize = 0;
    // The block being read, for the message when a failure is raised
    // inside it (a component's load running out of memory).
    CStr blockName;
    int32_t blockSize = 0;
    try {
        while (s->tell() < total) {
            const int headerAt = s->tell();
            CStr name;
            int32_t size = 0;
            // A header cut by the end of the file: what came before stays.
            if (total - headerAt < 8 || !readStringIn(s, total, &name) || !hasBytes(s, total, 4)) {
                host->showMessage(CStr("Error reading block: '") + name + CStr("' (") + intToStr(total - headerAt) +
                                      CStr("). Trying to read rest of file..."),
                                  CStr("Error"));
                break;
            }
            size = s->readInt();
            blockName = name;
            blockSize = size;
            const int p = s->tell();
            const int percent = static_cast<int>((static_cast<int64_t>(p) * 100 + total / 2) / total);
            char text[32];
            snprintf(text, sizeof text, "Loading...%.3d%%", percent);
            host->showProgress(CStr(text), percent);
            if (size < 0) {
                host->showMessage(CStr("Block size error: '") + name + CStr("' (") + intToStr(size) + CStr(")."),
                                  CStr("Error"));
                failed = true;
                failedName = name;
                failedSize = size;
                break;
            }
            const int64_t declaredEnd = static_cast<int64_t>(p) + size;
            const int end = declaredEnd > total ? total : static_cast<int>(declaredEnd);
            r.comps.sizeMismatch = false;
            r.shortFields = false;
            r.block(s, name, end);
            if (r.comps.unmade) {
                // Memory ran out: a project without the component would be
                // saved without it.
                failed = true;
                failedName = name;
                failedSize = size;
                break;
            }
            if (s->tell() != declaredEnd || r.comps.sizeMismatch || r.shortFields) {
                host->showMessage(CStr("Error reading block: '") + name + CStr("' (") + intToStr(size) +
                                      CStr("). Trying to read rest of file..."),
                                  CStr("Error"));
                if (declaredEnd >= total) break;
                s->seek(static_cast<int>(declaredEnd), 0);
            }
        }
        if (!failed) {
            rebuildPinsAfterLoad(project, [&r]() {
                std::vector<int32_t> counts;
                for (const CSequencerPins& sp : r.sequencerPins) {
                    counts.push_back(r.project->children.indexOf(sp.sequencer));
                    for (int32_t c : sp.counts) counts.push_back(c);
                }
                return counts;
            }());
            for (CComp* c : listItems<CComp>(r.comps.editorsToOpen)) toReopen.push_back(c);
            r.comps.finish();
        }
    } catch (...) {
        failed = true;
        failedName = blockName;
        failedSize = blockSize;
        toReopen.clear();
    }
    if (failed) {
        // The component named is the one the block was making.
        const bool comp = (failedName == "comp2" || failedName == "comp") && (r.comps.unmade || r.comps.currentComp);
        const CStr compName = r.comps.unmade ? r.comps.unmadeName : comp ? r.comps.currentComp->getName() : CStr();
        host->showMessage(comp ? CStr("openProject error: loading comp '") + compName + CStr("' (") +
                                     intToStr(failedSize) + CStr(")")
                               : CStr("openProject error: loading block '") + failedName + CStr("' (") +
                                     intToStr(failedSize) + CStr(")"),
                          CStr());
        r.comps.editorsToOpen.clear();
        resetProject(project, host);
    }
    if (budget.refused() > 0)
        host->showMessage(CStr("The project names more than the program can hold: it is damaged, and part of it "
                               "was not loaded."),
                          CStr("Error"));
    for (CComp* c : listItems<CComp>(project->children))
        if (c->kind == kindComp && c->type == compSequencer) static_cast<CSequencer*>(c)->relinkAfterLoad();
    // The mixer's window opens with the others when the file had it open.
    if (!failed && host->mixerToReopen && host->mixerPage) toReopen.push_back(host->mixerPage);
    for (CComp* c : toReopen) host->reopenEditor(c);
    if (host->pages.count() == 0) {
        host->pages.add(CStr("Modular"));
        host->modularVisible = true;
    }
    if (project->controllerMaps.count == 0) project->controllerMaps.add(new CControllerMap);
    project->raiseChange(0x308000);
    project->modified = false;
    host->showProgress(CStr(), -1);
    return true;
}
