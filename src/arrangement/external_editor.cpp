/*
 * Hands an audio part's sample to another program and takes the result back.
 * externallyEditablePart and canEditExternally decide whether a part qualifies,
 * copySampleForEditing makes the copy, and takeEditedCopy later puts it into the part as one undo
 * step. The temporary value from the copy has to be passed on to takeEditedCopy, which keeps it in
 * the file's takeFlag.
 */
#include "arrangement/external_editor.h"

#include <algorithm>

#include "editing/library_settings.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

const char kSection[] = "options";
const char kKey[] = "external audio editor";

}  // namespace

CStr externalAudioEditorPath() {
    return CIniFile(settingsFilePath()).readString(CStr(kSection), CStr(kKey), CStr(""));
}

void storeExternalAudioEditorPath(const CStr& path) { writeSetting(CStr(kSection), CStr(kKey), path); }

bool usableEditorPath(const CStr& path) { return !path.isEmpty() && fileExists(path); }

CPart* externallyEditablePart(CSequencer* seq, CLane** laneOut) {
    CLane* lane = nullptr;
    CPart* p = seq ? seq->findSelectedPart(1, &lane) : nullptr;
    if (!p || p->type != kPartAudio) return nullptr;
    if (laneOut) *laneOut = lane;
    return p;
}

bool canEditExternally(CPart* p) {
    // The type test has to come first, since the cast to CAudioPart relies on it.
    if (!p || p->type != kPartAudio || static_cast<CAudioPart*>(p->rootPart())->multiclip) return false;
    CAudioEvent* e = static_cast<CAudioEvent*>(p->firstEvent());
    return e && e->sample && !e->sample->path.isEmpty() && fileExists(e->sample->path);
}

CStr copySampleForEditing(CSequencer* seq, CPart* part, int* temporary) {
    if (!seq || !seq->project || !part) return CStr();
    CAudioEvent* e = static_cast<CAudioEvent*>(part->firstEvent());
    if (!e || !e->sample) return CStr();
    int temp = 0;
    const CStr target = seq->project->newRecordingPath(e->sample->path, &temp);
    if (target.isEmpty()) return CStr();
    // A copy cut short (a full disk) is no copy.
    if (!copyFile(e->sample->path, target) || !fileExists(target)) {
        deleteFile(target);
        return CStr();
    }
    // Written only on success, so the caller's value is untouched when an empty path is returned.
    if (temporary) *temporary = temp;
    return target;
}

bool takeEditedCopy(CSequencer* seq, CPart* part, const CStr& copyPath, int temporary) {
    if (!seq || !seq->project || !part || copyPath.isEmpty()) return false;
    CAudioFile* file = new CAudioFile;
    file->streamed = 1;
    // A file without frames is refused too, which keeps last at 0 or more below. Nothing is
    // recorded yet, so freeing the object is enough.
    if (!file->open(copyPath) || file->frameCount <= 0) {
        delete file;
        return false;
    }
    file->keepFile = 0;
    file->takeFlag = temporary ? 1 : 0;
    // Its overview before the grid shows it (nothing else holds it yet).
    file->buildPeaks();
    CProject* root = seq->project;
    CUndoAction* step = root->beginUndoStep(CStr("Process"), seq, changeSeqParts | 0x400000);
    CPart* copy = part->rootPart()->clone(false);
    if (CAudioEvent* e = static_cast<CAudioEvent*>(copy->firstEvent())) {
        e->sample = file;
        const int32_t last = file->frameCount - 1;
        // With 1000 frames, a region of 200 to 1500 becomes 200 to 999, and one of 1200 to 1500
        // becomes 999 to 999. The end is settled first because the start is held against it.
        if (e->regionEnd >= file->frameCount) e->regionEnd = last;
        e->regionEnd = std::max(0, std::min(e->regionEnd, last));
        e->regionStart = std::max(0, std::min(e->regionStart, e->regionEnd));
    }
    // The file joins the project's list in the same step as the swap, so one undo takes back both.
    step->recordInsert(file, &root->audioFiles, -1);
    recordEventSwap(step, part->rootPart(), copy);
    root->commitUndoStep(step, false);
    return true;
}
