// The editor's undo steps on a synthesizer. Everything a step puts into the
// synthesizer is made complete first (zones opened, peaks built, sounds
// filled), so the audio thread only ever sees whole objects join its lists.
#include "synth_commands.h"

#include <algorithm>
#include <unordered_set>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "sample_zone.h"
#include "sound.h"
#include "sound_font_import.h"
#include "synth.h"
#include "synth_layer.h"
#include "synth_program.h"

namespace {

constexpr int32_t kFlagsSounds = 0x40000;
constexpr int32_t kFlagsPrograms = 0x40800;
constexpr int32_t kFlagsAddProgram = 0x802;
constexpr int32_t kFlagsZone = 0x80;
// "Open" appends while the synthesizer holds fewer programs than one bank page.
constexpr int kOpenAppendLimit = 32;

CProject* projectOf(CSynth* s) { return s ? s->project : nullptr; }

// Commits and waits until the step is applied, so the editor reads the
// lists as the step left them.
void commit(CProject* project, CUndoAction* step) { project->commitUndoStep(step, true); }

template <typename T>
void deleteItems(CList& list) {
    while (list.count > 0) {
        delete static_cast<T*>(list.getAt(list.count - 1));
        list.removeAt(list.count - 1);
    }
}

// Programs and zones read from a file, held until a step takes them.
struct CReadBatch {
    CList programs;
    CList pool;
    ~CReadBatch() {
        deleteItems<CSynthProgram>(programs);
        deleteItems<CSampleZone>(pool);
    }
    // Every zone joins the synthesizer's pool through the step.
    void insertZones(CSynth* synth, CUndoAction* step) {
        while (pool.count > 0) {
            CSampleZone* z = static_cast<CSampleZone*>(pool.getAt(0));
            pool.removeAt(0);
            step->recordInsert(z, &synth->samplePool, -1)->type = synthChangeKept;
        }
    }
    CSynthProgram* takeFirst() {
        CSynthProgram* p = static_cast<CSynthProgram*>(programs.getAt(0));
        if (p) programs.removeAt(0);
        return p;
    }
};

CStr fileLabel(const CStr& path) { return pathFileName(path); }

// The step removes the programs leaving and the sound leaving: every pool
// entry that no sound of the programs left then plays leaves in the same
// step, so the pool does not grow with each replaced bank; undo puts the
// entries back with what used them.
void removeUnusedZones(CSynth* synth, CUndoAction* step, const std::vector<CSynthProgram*>& programsLeaving,
                       const CSound* soundLeaving) {
    std::unordered_set<const CSampleZone*> used;
    CListNode* n = nullptr;
    while (CSynthProgram* p = static_cast<CSynthProgram*>(synth->programs.next(n))) {
        if (std::find(programsLeaving.begin(), programsLeaving.end(), p) != programsLeaving.end()) continue;
        p->forEachSound([&used, soundLeaving](CSound* s) {
            if (s == soundLeaving || s->type != kSoundSample) return;
            const CSampleSound* ss = static_cast<CSampleSound*>(s);
            for (int i = 0; i < ss->zoneCount; ++i) used.insert(ss->zones[i]);
        });
    }
    std::vector<CSampleZone*> unused;
    n = nullptr;
    while (CSampleZone* z = static_cast<CSampleZone*>(synth->samplePool.next(n)))
        if (!used.count(z)) unused.push_back(z);
    for (CSampleZone* z : unused) step->recordRemove(z, &synth->samplePool)->type = synthChangeRemoved;
}

// Every program leaves and the SoundFont's programs take their place;
// nothing changes when the bank gives no program.
bool replaceWithSoundFont(CSynth* synth, const CStr& path, const char* label, CDropResult& result) {
    CProject* project = projectOf(synth);
    if (!project) return false;
    CReadBatch batch;
    CSoundFontImport r = importSoundFont(path, synth->programContext(), &batch.programs, &batch.pool, nullptr);
    if (r.programs <= 0 || batch.programs.count == 0) {
        result.errors.push_back(fileLabel(path) + ": " + (r.error.isEmpty() ? CStr("no programs in bank 0") : r.error));
        return false;
    }
    CUndoAction* step = project->beginUndoStep(label, synth, kFlagsPrograms);
    step->recordValue(&synth->currentProgramIndex);
    std::vector<CSynthProgram*> leaving;
    CListNode* n = nullptr;
    while (CSynthProgram* p = static_cast<CSynthProgram*>(synth->programs.next(n))) leaving.push_back(p);
    for (CSynthProgram* p : leaving) step->recordRemove(p, &synth->programs)->type = synthChangeRemoved;
    removeUnusedZones(synth, step, leaving, nullptr);
    batch.insertZones(synth, step);
    const int added = batch.programs.count;
    while (CSynthProgram* p = batch.takeFirst()) {
        p->owner = synth;
        step->recordInsert(p, &synth->programs, -1)->type = synthChangeKept;
    }
    // The removals leave the index at 0, the kept insertions keep it there;
    // the bank page the editor shows stays.
    commit(project, step);
    result.programs += added;
    return true;
}

// A sound file's program appended (made current) or put in the current
// program's place.
bool addOrReplaceProgram(CSynth* synth, const CStr& path, bool append, const char* appendLabel,
                         const char* replaceLabel, CDropResult& result) {
    CProject* project = projectOf(synth);
    if (!project) return false;
    CReadBatch batch;
    const size_t damagedBefore = result.blockErrors.size();
    const int read = loadProgramFile(path, synth->programContext(), &batch.programs, &batch.pool, &result.blockErrors);
    // What could not be read is told with the other errors, also when the
    // rest of the program loaded.
    for (size_t i = damagedBefore; i < result.blockErrors.size(); ++i)
        result.errors.push_back(fileLabel(path) + ": " + result.blockErrors[i].message());
    CSynthProgram* program = batch.takeFirst();
    if (read <= 0 || !program) {
        result.errors.push_back(fileLabel(path) + ": " + (read < 0 ? "the file cannot be opened" : "no program"));
        delete program;
        return false;
    }
    program->owner = synth;
    CSynthProgram* old = synth->currentSynthProgram();
    if (!old) append = true;
    if (append && synth->programs.count >= kMaxPrograms) {
        delete program;
        result.errors.push_back(fileLabel(path) + ": the synthesizer holds 256 programs");
        return false;
    }
    CUndoAction* step = project->beginUndoStep(append ? appendLabel : replaceLabel, synth, kFlagsPrograms);
    step->recordValue(&synth->currentProgramIndex);
    batch.insertZones(synth, step);
    if (append) {
        step->recordInsert(program, &synth->programs, -1)->type = synthChangeInserted;
        synth->programPage = -1;
    } else {
        const int at = synth->programs.indexOf(old);
        step->recordInsert(program, &synth->programs, at)->type = synthChangeKept;
        step->recordRemove(old, &synth->programs)->type = synthChangeRemoved;
        removeUnusedZones(synth, step, {old}, nullptr);
    }
    commit(project, step);
    result.programs += 1;
    return true;
}

// A sample sound of a new zone opened from the path, or null.
CSampleSound* newSampleSound(CSynth* synth, const CStr& path, CSampleZone** zoneOut) {
    CSampleZone* zone = new CSampleZone;
    if (!zone->open(path) || zone->frameCount <= 0) {
        delete zone;
        return nullptr;
    }
    zone->buildPeaks();
    CSampleSound* sound = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
    sound->addZone(zone);
    *zoneOut = zone;
    return sound;
}

}  // namespace

int dropKindOf(const CStr& path) {
    const CStr ext = pathExt(path).upper();
    if (ext.isEmpty()) return dropIgnored;
    if (ext == ".QVS") return dropSoundFile;
    if (ext == ".SF2") return dropSoundFont;
    if (isAudioFileName(path)) return dropAudio;
    return dropIgnored;
}

bool isAcceptedDrag(const CDropEntry& item) {
    if (item.kind == kProgramDragKind && item.hasObject) return true;
    return dropKindOf(item.path) != dropIgnored;
}

CSound* addSynthSound(CSynth* synth) {
    CProject* project = projectOf(synth);
    CSynthLayer* layer = synth ? synth->currentLayer() : nullptr;
    if (!project || !layer) return nullptr;
    CSound* sound = synth->programContext().newSound(kSoundSynth);
    sound->name = CStr("synth") + intToStr(layer->sounds.count);
    sound->layer = layer;
    CUndoAction* step = project->beginUndoStep("Add synth", synth, kFlagsSounds);
    step->recordInsert(sound, &layer->sounds, -1)->type = synthChangeInserted;
    commit(project, step);
    return sound;
}

bool deleteSound(CSynth* synth, CSound* sound) {
    CProject* project = projectOf(synth);
    CSynthLayer* layer = synth ? synth->currentLayer() : nullptr;
    if (!project || !layer || !sound || layer->sounds.indexOf(sound) < 0) return false;
    CUndoAction* step = project->beginUndoStep("Delete", synth, kFlagsPrograms);
    step->recordRemove(sound, &layer->sounds)->type = synthChangeRemoved;
    removeUnusedZones(synth, step, {}, sound);
    commit(project, step);
    return true;
}

bool newProgram(CSynth* synth) {
    CProject* project = projectOf(synth);
    if (!project || synth->programs.count >= kMaxPrograms) return false;
    CSynthProgram* p = synth->createDefaultProgram();
    CUndoAction* step = project->beginUndoStep("Add", synth, kFlagsAddProgram);
    step->recordValue(&synth->currentProgramIndex);
    step->recordInsert(p, &synth->programs, synth->programs.count)->type = synthChangeInserted;
    commit(project, step);
    synth->programPage = -1;
    return true;
}

bool deleteProgram(CSynth* synth) {
    CProject* project = projectOf(synth);
    if (!project) return false;
    CSynthProgram* current = synth->currentSynthProgram();
    const int before = synth->programs.count;
    if (!current && before > 0) return false;
    CUndoAction* step = project->beginUndoStep("Delete", synth, kFlagsPrograms);
    if (current) {
        step->recordRemove(current, &synth->programs)->type = synthChangeRemoved;
        removeUnusedZones(synth, step, {current}, nullptr);
    }
    step->recordValue(&synth->currentProgramIndex);
    if (before <= 1)
        step->recordInsert(synth->createDefaultProgram(), &synth->programs, -1)->type = synthChangeInserted;
    commit(project, step);
    return true;
}

CDropResult dropFiles(CSynth* synth, const std::vector<CDropEntry>& items, bool mainPage) {
    CDropResult result;
    CProject* project = projectOf(synth);
    if (!project) return result;
    CUndoAction* audio = nullptr;
    for (const CDropEntry& item : items) {
        int kind = dropKindOf(item.path);
        if (item.kind == kProgramDragKind) {
            // An item of the program's own carries an audio file or nothing.
            if (item.path.isEmpty() || !fileExists(item.path) || isDirectory(item.path)) continue;
            kind = dropAudio;
        }
        if (kind == dropAudio) {
            // The layer current now: a sound file or SoundFont dropped
            // before this item may have put another program in its place.
            CSynthLayer* layer = synth->currentLayer();
            if (!layer) continue;
            CSampleZone* zone = nullptr;
            CSampleSound* sound = newSampleSound(synth, item.path, &zone);
            if (!sound) {
                result.errors.push_back(fileLabel(item.path) + ": not an audio file that can be read");
                continue;
            }
            sound->layer = layer;
            if (!audio) audio = project->beginUndoStep("Drop", synth, kFlagsPrograms);
            audio->recordInsert(zone, &synth->samplePool, -1)->type = synthChangeKept;
            audio->recordInsert(sound, &layer->sounds, -1)->type = synthChangeInserted;
            result.sounds += 1;
        } else if (kind == dropSoundFile) {
            const bool append = mainPage && synth->programs.count < kMaxPrograms;
            addOrReplaceProgram(synth, item.path, append, "Add", "Replace", result);
        } else if (kind == dropSoundFont) {
            replaceWithSoundFont(synth, item.path, "Drop", result);
        }
    }
    if (audio) commit(project, audio);
    return result;
}

CDropResult openProgramFile(CSynth* synth, const CStr& path) {
    CDropResult result;
    if (!synth || path.isEmpty()) return result;
    if (pathExt(path).lower() == ".sf2") {
        replaceWithSoundFont(synth, path, "Open", result);
    } else {
        const bool append = synth->programs.count < kOpenAppendLimit;
        addOrReplaceProgram(synth, path, append, "Add", "Add", result);
    }
    return result;
}

bool commitZoneFrame(CComp* owner, CSampleZone* zone, int kind, int frame) {
    CProject* project = owner ? owner->project : nullptr;
    if (!project || !zone) return false;
    const char* label = nullptr;
    int32_t* address = nullptr;
    switch (kind) {
        case 15: label = "Sample start"; address = &zone->startFrame; break;
        case 16: label = "Sample end"; address = &zone->endFrame; break;
        case 18: label = "Sample loop"; address = &zone->loopStart; break;
        default: return false;
    }
    CUndoAction* step = project->beginUndoStep(label, owner, kFlagsZone);
    step->setIntValue(address, frame);
    // Waits, so the view repaints the flag where the step put it.
    commit(project, step);
    return true;
}
