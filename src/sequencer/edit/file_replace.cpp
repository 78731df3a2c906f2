// The pool's Replace on the song and the clipboards. GUI thread; the
// clipboard's side runs where the step's changes run, between blocks under
// the engine guard, so that the pool's use counts never read a clip half
// changed.
#include "file_replace.h"

#include <unordered_set>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

void replaceAudioFile(CProject* project, CAudioFile* old, CAudioFile* fresh) {
    if (!project || !old || !fresh) return;
    const int32_t last = fresh->frameCount - 1;
    CUndoAction* step = project->beginUndoStep(CStr("Replace"), project, 0x104);
    step->recordRemove(old, &project->audioFiles);
    step->recordInsert(fresh, &project->audioFiles, -1);
    for (CComp* c : listItems<CComp>(project->children)) {
        CSequencer* seq = c->type == compSequencer ? dynamic_cast<CSequencer*>(c) : nullptr;
        if (!seq) continue;
        std::unordered_set<const CPart*> seen;
        // A ghost plays its source's clips: the source changes, once.
        auto replaceIn = [&](CPart* part) {
            if (!dynamic_cast<CAudioPart*>(part) || !seen.insert(part).second) return;
            bool uses = false;
            for (CEventNode* e = part->mainList().head(); e && !uses; e = e->next)
                uses = static_cast<CAudioEvent*>(e)->sample == old;
            if (!uses) return;
            // The clips change through a copy exchanged by the step.
            CPart* copy = part->clone(false);
            for (CEventNode* e = copy->mainList().head(); e; e = e->next) {
                CAudioEvent* a = static_cast<CAudioEvent*>(e);
                if (a->sample != old) continue;
                a->sample = fresh;
                a->regionStart = 0;
                a->regionEnd = last;
            }
            recordEventSwap(step, part, copy);
        };
        for (CProgram* program : listItems<CProgram>(seq->programs))
            for (CLane* lane : listItems<CLane>(program->lanes))
                for (CPart* part : listItems<CPart>(lane->parts)) replaceIn(part->rootPart());
        // A source whose ghosts are gone is still the song's: a paste or an
        // undo can bring one back.
        for (CPart* source : listItems<CPart>(seq->partPool)) replaceIn(source);
        CUndoChange* clipboard = step->recordIntValue(nullptr);
        clipboard->partner = new CClipboardFileSwap(seq, old, fresh);
        clipboard->ownsPartner = 1;
    }
    project->commitUndoStep(step, true);
}

CClipboardFileSwap::CClipboardFileSwap(CSequencer* seq, CAudioFile* old, CAudioFile* fresh)
    : sequencer(seq), oldFile(old), freshFile(fresh) {}

void CClipboardFileSwap::exchange(CSequencer* seq, int direction) {
    if (!seq || seq != sequencer) return;
    if (direction == 2) {
        // A clipboard emptied or copied to since may have freed the clips:
        // its parts are left as they are (a paste brings the new file back
        // with them).
        if (generation == seq->clipboardGeneration)
            for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
                if (it->clip->sample != freshFile) continue;
                it->clip->sample = oldFile;
                it->clip->regionStart = it->regionStart;
                it->clip->regionEnd = it->regionEnd;
            }
        changed.clear();
        return;
    }
    // Applied or redone: the clipboard as it is now, which may hold clips
    // of the old file copied while the step was undone.
    changed.clear();
    const int32_t last = freshFile->frameCount - 1;
    std::unordered_set<const CPart*> seen;
    for (CPart* c : listItems<CPart>(seq->clipboard)) {
        if (c->type != kPartAudio) continue;
        // A pooled source changed with the song; one the song does not hold
        // (kept for the clipboard) changes here.
        CPart* source = c->rootPart();
        if (source != c && seq->partPool.indexOf(source) >= 0) continue;
        if (!seen.insert(source).second) continue;
        for (CEventNode* e = source->mainList().head(); e; e = e->next) {
            CAudioEvent* a = static_cast<CAudioEvent*>(e);
            if (a->sample != oldFile) continue;
            changed.push_back({a, a->regionStart, a->regionEnd});
            a->sample = freshFile;
            a->regionStart = 0;
            a->regionEnd = last;
        }
    }
    generation = seq->clipboardGeneration;
}
