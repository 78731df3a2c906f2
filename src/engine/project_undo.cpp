// Undo steps of the project root. Steps are built and committed on the GUI
// thread, which alone owns the undo list and its index; their list changes
// run on the command queue, on the GUI thread between blocks (holding the
// engine guard), before commit, undo or redo return.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/audio_file.h"
#include "engine/background_threads.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/controller_map.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/nested_loops.h"

namespace {

// Moves an item that `from` holds into `to` (or inside one list) at
// index; index < 0 or beyond the end appends. Its node moves along, so a
// step of thousands of changes frees and makes none. Returns the item's
// index in `from` before the move, -1 (and moves nothing) when from does
// not hold it.
int moveHeld(CList* from, CList* to, CBase* item, int index) {
    int old = -1;
    if (!from || !to || !item) return -1;
    return to->moveFrom(*from, item, index < 0 ? INT32_MAX : index, &old) ? old : -1;
}

// Names change here on the GUI thread, after the step: the audio thread
// reads none and would have to allocate to change one.
void exchangeNames(CUndoAction* step) {
    for (CUndoChange* c : listItems<CUndoChange>(step->changes)) {
        if (!c->renamed) continue;
        const CStr live = c->renamed->name;
        c->renamed->name = c->otherName;
        c->otherName = live;
    }
}

void exchangeValue(CUndoValue& v) {
    if (!v.address) return;
    int32_t live = *v.address;
    *v.address = v.value;
    v.value = live;
}

void forEachSequencer(CProject* p, int bits, bool handle) {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(n))) {
        if (c->type != compSequencer) continue;
        if (handle)
            c->handleChange(bits);
        else
            c->raiseChange(bits);
    }
}

struct SendTriple {
    float level;
    int32_t off, aux;
};

SendTriple getSend(CChannel* ch, int k) { return {ch->sends[k]->level, ch->sends[k]->off, ch->sends[k]->sendAux}; }
void putSend(CChannel* ch, int k, SendTriple t) {
    ch->sends[k]->level = t.level;
    ch->sends[k]->off = t.off;
    ch->sends[k]->sendAux = t.aux;
}

// What the components' clipboards refer to without owning it.
std::unordered_set<const void*> gatherClipboardReferences(CProject* p) {
    std::unordered_set<const void*> refs;
    CList out;
    for (CComp* c : listItems<CComp>(p->children)) c->clipboardReferences(&out);
    for (CBase* b : listItems<CBase>(out)) refs.insert(b);
    return refs;
}

// Before steps leave the history (under the guard), what each holds out of
// the song: an item still wanted leaves its holding list, so that freeing
// the step passes it by. The step that replaces them may hold it too (a
// paste takes it back into the song) and then owns it alone; what only a
// clipboard refers to, the root keeps. A file that goes is sounded by no
// voice from then on. The clipboards are read before the guard is taken.
class CDroppedHeld {
public:
    CDroppedHeld(CProject* p, CUndoAction* successor, bool needed) : project(p) {
        if (!needed) return;
        refs = gatherClipboardReferences(p);
        if (successor)
            for (CUndoChange* c : listItems<CUndoChange>(successor->changes))
                if (c->ownsHeld)
                    for (CBase* b : listItems<CBase>(c->holding)) taken.insert(b);
    }
    void prepare(CUndoAction* step) {
        for (CUndoChange* c : listItems<CUndoChange>(step->changes)) {
            if (!c->ownsHeld) continue;
            for (int i = 0; i < c->holding.count;) {
                CBase* item = static_cast<CBase*>(c->holding.getAt(i));
                CAudioFile* f = dynamic_cast<CAudioFile*>(item);
                const bool later = taken.count(item) > 0;
                if (!later && refs.count(item) == 0) {
                    if (f)
                        for (CComp* comp : listItems<CComp>(project->children)) comp->stopPlayingFile(f);
                    ++i;
                    continue;
                }
                c->holding.removeAt(i);
                if (!later) project->clipboardKept.add(item);
                // An overview the loader gave up on (releaseHeldFromLoader)
                // is built anew once the file is listed again.
                if (f && f->stopPeaks.exchange(0)) {
                    f->peaks.clear();
                    f->peaksNeeded.store(1);
                }
            }
        }
    }

private:
    CProject* project;
    std::unordered_set<const void*> refs, taken;
};

}  // namespace

CUndoAction* CProject::beginUndoStep(CStr label, CBase* target, int32_t flags) {
    undoStepOpen = true;
    return new CUndoAction(label, target, flags);
}

void CProject::commitUndoStep(CUndoAction* step, bool wait) {
    (void)wait;  // the step is applied before this returns
    if (!step) return;
    if (step->empty()) {
        if (step->target && step->target->kind == kindComp) static_cast<CComp*>(step->target)->raiseChange(step->changeFlags);
        if (undoList.indexOf(step) < 0) delete step;
        undoStepOpen = false;
        return;
    }
    modified = true;
    if (undoList.indexOf(step) < 0) {
        releaseHeldFromLoader(undoIndex + 1);
        CDroppedHeld held(this, step, undoList.count > undoIndex + 1);
        // Views on other threads wait until the tail is gone; blocks do not.
        CModelReadLock views(engine);
        {
            // The redo tail goes; its held items leave with it, but for
            // what this step or a clipboard still refers to.
            CEngineLock lock(engine);
            for (int i = undoList.count - 1; i > undoIndex; --i)
                held.prepare(static_cast<CUndoAction*>(undoList.getAt(i)));
        }
        // Freed with the engine let go: what the steps hold (a plug-in's
        // close, events, files) takes as long as it takes.
        while (undoList.count > undoIndex + 1) {
            CUndoAction* old = static_cast<CUndoAction*>(undoList.getAt(undoList.count - 1));
            undoList.removeAt(undoList.count - 1);
            dropUndoStep(old);
        }
        undoList.add(step);
        undoIndex = undoList.count - 1;
    }
    if (step->guiThread) {
        applyUndoStep(step);
        return;
    }
    queueCall(this, &CProject::applyUndoStep, step);
}

void CProject::undo() {
    if (recording) return;
    if (undoGuardHook && !undoGuardHook(undoGuardContext)) return;
    // Stopped, and no idle has ended the pass yet: end it as the idle would,
    // so the step reaches a whole recording and no armed track.
    endRecordingPass();
    CUndoAction* step = static_cast<CUndoAction*>(undoList.getAt(undoIndex));
    if (!step || step->busy) return;
    step->busy = 1;
    --undoIndex;
    if (step->guiThread)
        undoCommand(step);
    else
        queueCall(this, &CProject::undoCommand, step);
    exchangeNames(step);
}

void CProject::redo() {
    if (recording) return;
    if (undoGuardHook && !undoGuardHook(undoGuardContext)) return;
    endRecordingPass();
    CUndoAction* step = static_cast<CUndoAction*>(undoList.getAt(undoIndex + 1));
    if (!step || step->busy) return;
    ++undoIndex;
    if (step->guiThread)
        redoCommand(step);
    else
        queueCall(this, &CProject::redoCommand, step);
    exchangeNames(step);
}

void CProject::releaseHeldFromLoader(int first) {
    CAudioFile* building = loaderThread ? loaderThread->building.load() : nullptr;
    // The loader takes only listed files: one that is not listed now was
    // taken before it left the list, and the loader never takes it again.
    if (!building || audioFiles.indexOf(building) >= 0) return;
    bool held = false;
    for (int i = first < 0 ? 0 : first; i < undoList.count && !held; ++i)
        for (CUndoChange* c : listItems<CUndoChange>(static_cast<CUndoAction*>(undoList.getAt(i))->changes))
            if (c->ownsHeld && c->holding.indexOf(building) >= 0) {
                held = true;
                break;
            }
    if (!held) return;
    building->stopPeaks.store(1);
    while (loaderThread->building.load() == building) sleepMs(1);
}

void CProject::clearUndoHistory() {
    releaseHeldFromLoader(0);
    CDroppedHeld held(this, nullptr, undoList.count > 0);
    CModelReadLock views(engine);
    {
        CEngineLock lock(engine);
        for (int i = undoList.count - 1; i >= 0; --i) held.prepare(static_cast<CUndoAction*>(undoList.getAt(i)));
    }
    // Now, also inside a loop: the song the steps point into goes next.
    freeDroppedSteps();
    while (undoList.count > 0) {
        CUndoAction* s = static_cast<CUndoAction*>(undoList.getAt(undoList.count - 1));
        undoList.removeAt(undoList.count - 1);
        delete s;
        releases.fetch_add(1);
    }
    undoIndex = -1;
    stepGeneration.fetch_add(1);
}

void CProject::dropUndoStep(CUndoAction* step) {
    releases.fetch_add(1);
    if (nestedLoopDepth() > 0) {
        droppedSteps.add(step);
        return;
    }
    freeDroppedSteps();
    delete step;
}

void CProject::freeDroppedSteps() {
    while (droppedSteps.count > 0) {
        CUndoAction* s = static_cast<CUndoAction*>(droppedSteps.getAt(0));
        droppedSteps.removeAt(0);
        delete s;
    }
}

void CProject::releaseClipboardKept() {
    if (clipboardKept.count == 0) return;
    const std::unordered_set<const void*> refs = gatherClipboardReferences(this);
    // Out of the song and of every step, but a voice may still sound a file
    // through its tail: it stops under the guard, and the items are freed
    // after it, as a dropped step's are.
    CModelReadLock views(engine);
    std::vector<CBase*> gone;
    {
        CEngineLock lock(engine);
        for (int i = 0; i < clipboardKept.count;) {
            CBase* item = static_cast<CBase*>(clipboardKept.getAt(i));
            if (refs.count(item) > 0) {
                ++i;
                continue;
            }
            clipboardKept.removeAt(i);
            if (CAudioFile* f = dynamic_cast<CAudioFile*>(item))
                for (CComp* comp : listItems<CComp>(children)) comp->stopPlayingFile(f);
            gone.push_back(item);
        }
    }
    if (gone.empty()) return;
    releases.fetch_add(1);
    for (CBase* item : gone) delete item;
}

CStr CProject::undoName() {
    CUndoAction* s = static_cast<CUndoAction*>(undoList.getAt(undoIndex));
    return s ? s->label : CStr();
}

CStr CProject::redoName() {
    CUndoAction* s = static_cast<CUndoAction*>(undoList.getAt(undoIndex + 1));
    return s ? s->label : CStr();
}

void CProject::queueCommand(CCommand* command, void* arg) {
    if (!command) return;
    // Never from inside a block: the audio thread neither waits for nor
    // frees what a command does.
    if (engine.inBlockHere()) {
        delete command;
        return;
    }
    {
        CEngineLock lock(engine);
        queue.add(command, arg);
        queue.run();  // nothing when a running command queued this one: the pass takes it
    }
    if (!queue.isRunning()) applyRoutingChange();
}

void CProject::remapSends(CUndoChange* c, int from, int to, bool fresh) {
    if (from == to) return;
    // Bus indexes past the last send slot have no sends.
    const int f = from < kSendCount ? from : -1, t = to < kSendCount ? to : -1;
    const bool left = from >= 0 && to < 0, came = from < 0 && to >= 0;
    const SendTriple empty = {0.0f, 0, -1};
    CListNode* n = nullptr;
    while (CSendsRecord* r = static_cast<CSendsRecord*>(c->sends.next(n))) {
        CChannel* ch = r->channel;
        if (!ch) continue;
        // Only the slots the bus takes or gives up move: a send set since
        // (no undo step) keeps its value wherever its bus goes.
        SendTriple kept = empty;
        if (f >= 0) {
            kept = getSend(ch, f);
            if (left) {
                r->level[f] = kept.level;
                r->off[f] = kept.off;
                r->aux[f] = kept.aux;
            }
            for (int k = f; k < kSendCount - 1; ++k) putSend(ch, k, getSend(ch, k + 1));
            putSend(ch, kSendCount - 1, {r->tailLevel, r->tailOff, r->tailAux});
        }
        if (t >= 0) {
            const SendTriple tail = getSend(ch, kSendCount - 1);
            r->tailLevel = tail.level;
            r->tailOff = tail.off;
            r->tailAux = tail.aux;
            for (int k = kSendCount - 1; k > t; --k) putSend(ch, k, getSend(ch, k - 1));
            if (came) kept = fresh ? empty : SendTriple{r->level[t], r->off[t], r->aux[t]};
            putSend(ch, t, kept);
        }
    }
}

namespace {

bool pointsAt(CControllerMapping* m, CBase* item) {
    return m->target && (m->target == item || m->owner == item || m->secondOwner == item);
}

bool mappingExists(CProject* p, CBase* mapping) {
    for (CControllerMap* map : listItems<CControllerMap>(p->controllerMaps))
        if (map->mappings.indexOf(mapping) >= 0) return true;
    return false;
}

}  // namespace

// A component leaving the project takes the controller mappings that point
// at it out of service; the change keeps where they pointed.
void CProject::releaseMappings(CUndoChange* c) {
    bool any = false;
    for (CControllerMap* map : listItems<CControllerMap>(controllerMaps))
        for (CControllerMapping* m : listItems<CControllerMapping>(map->mappings)) {
            if (!pointsAt(m, c->item)) continue;
            c->mappings.add(new CMappingRecord{m, m->target, m->owner, m->secondOwner});
            m->target = nullptr;
            any = true;
        }
    if (any) raiseChange(changeControllerMaps);
}

void CProject::restoreMappings(CUndoChange* c) {
    if (c->mappings.count == 0) return;
    while (c->mappings.count > 0) {
        CMappingRecord* r = static_cast<CMappingRecord*>(c->mappings.getAt(0));
        c->mappings.removeAt(0);
        // A mapping deleted meanwhile stays deleted.
        if (mappingExists(this, r->mapping)) {
            CControllerMapping* m = static_cast<CControllerMapping*>(r->mapping);
            m->target = r->target;
            m->owner = static_cast<CComp*>(r->owner);
            m->secondOwner = r->secondOwner;
        }
        delete r;
    }
    raiseChange(changeControllerMaps);
}

void CProject::suspendHook(CUndoChange* c) {
    if (!c->item || c->item->kind != kindComp) return;
    CComp* comp = static_cast<CComp*>(c->item);
    comp->setSuspended(1);
    releaseMappings(c);
    if (comp->editor && panelLink(comp->editor)->isShown()) c->rememberedWindow = comp->editor;
    if (comp->editor) panelLink(comp->editor)->requestClose();
    CListNode* n = nullptr;
    while (CChannel* ch = static_cast<CChannel*>(comp->outputChannels.next(n))) {
        CListNode* i = nullptr;
        while (CComp* ins = static_cast<CComp*>(ch->inserts.next(i)))
            if (ins->editor) panelLink(ins->editor)->requestClose();
    }
    if (comp->type == compTrack) comp->refreshEditors();
}

void CProject::resumeHook(CUndoChange* c) {
    if (!c->item || c->item->kind != kindComp) return;
    static_cast<CComp*>(c->item)->setSuspended(0);
    restoreMappings(c);
    if (c->rememberedWindow) {
        panelLink(c->rememberedWindow)->requestShow();
        c->rememberedWindow = nullptr;
    }
}

void CProject::dispatchChange(CBase* target, CUndoChange* c, int direction) {
    if (c->item && c->item->kind == kindComp) {
        if (c->forwardFrom == &children) forEachSequencer(this, changeRedraw, false);
        if (c->forwardFrom || c->forwardTo) raiseChange(changeRouting);
    }
    if (target && target->kind == kindComp) static_cast<CComp*>(target)->objectChanged(c, direction);
    // The root's own steps ("Record") change the song too: the sequencers
    // make the event swaps and seek the lanes the changes touch.
    if (target == this) {
        CListNode* n = nullptr;
        while (CComp* comp = static_cast<CComp*>(children.next(n)))
            if (comp->type == compSequencer) comp->objectChanged(c, direction);
    }
}

void CProject::applyStepFlags(CUndoAction* step, int direction) {
    if (step->target && step->target->kind == kindComp)
        static_cast<CComp*>(step->target)->changesDone(step, direction);
    if (step->target == this) {
        CListNode* n = nullptr;
        while (CComp* comp = static_cast<CComp*>(children.next(n)))
            if (comp->type == compSequencer) comp->changesDone(step, direction);
    }
    const int32_t f = step->changeFlags;
    if (step->target && step->target->kind == kindComp) static_cast<CComp*>(step->target)->raiseChange(f);
    if (f & (0x10 | changeProgram)) raiseChange(changeStructure | changeStructure2);
    if (f & changeToProject) raiseChange(changeToProject);
    raiseChange(changeUndoApplied);
    stepGeneration.fetch_add(1);
    // The same after the first application, undo and redo: the song's
    // views and its derived state follow the step either way.
    if (f & changeRelayout) raiseChange(changeRelayout);
    if (f & 0x2) forEachSequencer(this, changeRedraw, false);
    if (f & 0x20) forEachSequencer(this, 0x20, true);
}

void CProject::applyMove(CUndoChange* c) {
    if (!c->applyFrom || !c->applyTo || !c->item) return;
    if (c->applyFrom == c->applyTo) {
        CList* list = c->applyFrom;
        if (c->partner) {
            list->replace(c->item, c->partner);
            return;
        }
        int i = list->indexOf(c->item);
        if (i < 0) return;
        // The index names the place before the item now there, so an item
        // before it lands one lower; a move to its own index stays put (the
        // send remap of a bus move follows the same rule).
        int index = c->index < 0 ? list->count : c->index;
        if (i < index) --index;
        moveHeld(list, list, c->item, index);
        c->index = i;
        return;
    }
    // An item that is not where the step found it is left alone: moving it
    // anyway would list it twice.
    const int i = moveHeld(c->applyFrom, c->applyTo, c->item, c->applyTo == &c->holding ? -1 : c->index);
    if (i >= 0) c->index = i;
}

void CProject::applyUndoStep(void* arg) {
    CUndoAction* step = static_cast<CUndoAction*>(arg);
    if (!step) return;
    int k = 0;
    CListNode* n = nullptr;
    while (CUndoChange* c = static_cast<CUndoChange*>(step->changes.next(n))) {
        if (k++ < step->applied) continue;
        // FX bus sends follow their bus (collected from every child first).
        const bool busMoves = c->applyFrom == &buses || c->applyTo == &buses;
        if (busMoves && c->sends.count == 0) {
            CListNode* ch = nullptr;
            while (CComp* child = static_cast<CComp*>(children.next(ch))) child->collectSends(&c->sends);
        }
        const int busBefore = busMoves ? buses.indexOf(c->item) : -1;
        if (c->applyFrom && c->applyTo) {
            if (c->applyTo == &c->holding)
                suspendHook(c);
            else if (c->applyFrom == &c->holding)
                resumeHook(c);
        }
        // The loader and stream threads walk the audio file list unlocked.
        const bool files = c->applyFrom == &audioFiles || c->applyTo == &audioFiles;
        if (files) pauseBackgroundThreads();
        applyMove(c);
        if (files) resumeBackgroundThreads();
        if (busMoves) remapSends(c, busBefore, buses.indexOf(c->item), true);
        dispatchChange(step->target, c, 1);
    }
    step->applied = k;
    applyStepFlags(step, 1);
    undoStepOpen = false;
}

void CProject::undoCommand(void* arg) {
    CUndoAction* step = static_cast<CUndoAction*>(arg);
    if (!step) return;
    // In reverse order; the list is singly linked, so walk a copy.
    std::vector<CUndoChange*> changes;
    changes.reserve(step->changes.count);
    for (CUndoChange* c : listItems<CUndoChange>(step->changes)) changes.push_back(c);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        CUndoChange* c = *it;
        exchangeValue(c->secondValue);
        exchangeValue(c->thirdValue);
        exchangeValue(c->firstValue);
        if (c->partner && (c->partner->kind & kindPart)) swapPartEvents(c->item, c->partner);
        // As at the first application: the loader and stream threads walk
        // the audio file list unlocked.
        const bool files = c->forwardFrom == &audioFiles || c->forwardTo == &audioFiles;
        if (files) pauseBackgroundThreads();
        const int busBefore = c->sends.count ? buses.indexOf(c->item) : -1;
        if (c->applyFrom && c->applyFrom == c->applyTo && c->item && c->partner) {
            c->applyFrom->replace(c->partner, c->item);
        } else if (c->forwardTo && c->forwardFrom) {
            const int i = moveHeld(c->forwardTo, c->forwardFrom, c->item, c->index);
            if (i >= 0) c->index = i;
        } else if (c->forwardTo) {
            const int i = moveHeld(c->forwardTo, &c->holding, c->item, -1);
            if (i >= 0) {
                suspendHook(c);
                c->index = i;
            }
        } else if (c->forwardFrom) {
            if (moveHeld(&c->holding, c->forwardFrom, c->item, c->index) >= 0) resumeHook(c);
        }
        if (files) resumeBackgroundThreads();
        if (c->sends.count) remapSends(c, busBefore, buses.indexOf(c->item), false);
        dispatchChange(step->target, c, 2);
    }
    applyStepFlags(step, 2);
    step->busy = 0;
}

void CProject::redoCommand(void* arg) {
    CUndoAction* step = static_cast<CUndoAction*>(arg);
    if (!step) return;
    CListNode* n = nullptr;
    while (CUndoChange* c = static_cast<CUndoChange*>(step->changes.next(n))) {
        exchangeValue(c->secondValue);
        exchangeValue(c->thirdValue);
        exchangeValue(c->firstValue);
        if (c->partner && (c->partner->kind & kindPart)) swapPartEvents(c->item, c->partner);
        const bool files = c->forwardFrom == &audioFiles || c->forwardTo == &audioFiles;
        if (files) pauseBackgroundThreads();
        const int busBefore = c->sends.count ? buses.indexOf(c->item) : -1;
        if (c->applyFrom && c->applyFrom == c->applyTo && c->item && c->partner) {
            c->applyFrom->replace(c->item, c->partner);
        } else if (c->forwardTo && c->forwardFrom) {
            const int i = moveHeld(c->forwardFrom, c->forwardTo, c->item, c->index);
            if (i >= 0) c->index = i;
        } else if (c->forwardTo) {
            if (moveHeld(&c->holding, c->forwardTo, c->item, c->index) >= 0) resumeHook(c);
        } else if (c->forwardFrom) {
            const int i = moveHeld(c->forwardFrom, &c->holding, c->item, -1);
            if (i >= 0) {
                suspendHook(c);
                c->index = i;
            }
        }
        if (files) resumeBackgroundThreads();
        if (c->sends.count) remapSends(c, busBefore, buses.indexOf(c->item), false);
        dispatchChange(step->target, c, 4);
    }
    applyStepFlags(step, 4);
}
