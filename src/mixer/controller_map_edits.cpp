/*
 * Edits the project's controller maps and mappings, and works out the row positions and texts that
 * show them. Each edit opens a step through mapStep, records its changes there and commits it, so
 * the lists and the current index are undone together. clampControllerMap is the exception and
 * writes the index directly. The layout and text functions only read what they are given.
 */
#include "mixer/controller_map_edits.h"

#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"

namespace {

CUndoAction* mapStep(CProject* p, const char* name) { return p->beginUndoStep(name, p, changeControllerMaps); }

}  // namespace

void addControllerMap(CProject* p) {
    if (!p) return;
    CUndoAction* step = mapStep(p, "Add");
    // The count before the insertion is the index the appended map will get: with two maps, 2.
    step->setIntValue(&p->currentControllerMap, p->controllerMaps.count);
    step->recordInsert(new CControllerMap, &p->controllerMaps, -1);
    p->commitUndoStep(step, true);
}

void deleteControllerMap(CProject* p) {
    CControllerMap* map = p ? p->currentMap() : nullptr;
    if (!map) return;
    CUndoAction* step = mapStep(p, "Delete");
    const int index = p->currentControllerMap;
    step->recordRemove(map, &p->controllerMaps);
    // Recording leaves the list as it is until the commit, so this count still includes the
    // removed map. Of three maps, deleting index 2 makes 1 current; deleting index 1 keeps 1,
    // which then means the map that followed.
    if (p->controllerMaps.count == 1) {
        step->recordInsert(new CControllerMap, &p->controllerMaps, -1);
        step->setIntValue(&p->currentControllerMap, 0);
    } else if (index == p->controllerMaps.count - 1) {
        step->setIntValue(&p->currentControllerMap, index - 1);
    } else {
        step->recordIntValue(&p->currentControllerMap);
    }
    p->commitUndoStep(step, false);
}

void addControllerMapping(CProject* p) {
    CControllerMap* map = p ? p->currentMap() : nullptr;
    if (!map) return;
    CUndoAction* step = mapStep(p, "Add");
    step->recordInsert(new CControllerMapping, &map->mappings, -1);
    p->commitUndoStep(step, false);
}

void deleteControllerMapping(CProject* p, CControllerMapping* m) {
    CControllerMap* map = p ? p->currentMap() : nullptr;
    // A mapping of another map is refused, as the removal is recorded against the current map's
    // list.
    if (!map || map->mappings.indexOf(m) < 0) return;
    CUndoAction* step = mapStep(p, "Delete");
    step->recordRemove(m, &map->mappings);
    p->commitUndoStep(step, false);
}

void clampControllerMap(CProject* p) {
    if (!p) return;
    const int count = p->controllerMaps.count;
    // The order matters: without maps this gives -1, which the next line lifts to 0.
    if (p->currentControllerMap >= count) p->currentControllerMap = count - 1;
    if (p->currentControllerMap < 0) p->currentControllerMap = 0;
}

int flowMapRows(int count, int width, std::vector<CPoint>* places) {
    int x = 0, y = 4;
    for (int i = 0; i < count; ++i) {
        // With a width of 400, rows go to x 0 and 180; a third would end at 536 and starts the
        // next line at y 50. Without places only the height is measured.
        if (x > 0 && x + kMapRowWidth > width) {
            x = 0;
            y += kMapRowStepY;
        }
        if (places) places->push_back(makePoint(x, y));
        x += kMapRowStepX;
    }
    return y;
}

CStr transportText(int32_t slot) {
    if (slot == -1) return CStr("--");
    if (slot == -2) return CStr("?");
    return CStr("CC") + intToStr(slot);
}

CStr controllerMessageText(int32_t message) {
    const uint32_t m = static_cast<uint32_t>(message);
    if (midiStatus(m) != 0xB0) return CStr();
    return CStr("CC") + intToStr(midiData1(m)) + " : " + intToStr(midiData2(m));
}

int mappingParamCount(const CControllerMapping* m) {
    CBase* t = m ? m->target : nullptr;
    if (!t) return 0;
    if (t->kind == kindComp) return static_cast<CComp*>(t)->paramCount();
    if (t->kind == kindAudioPin && t->type == pinTypeChannel) return static_cast<CChannel*>(t)->paramCount();
    // A send has one parameter, its level.
    if (t->kind == kindSend && t->type == sendTypeSend) return 1;
    return 0;
}

CStr mappingParamText(CControllerMapping* m, int i) {
    CBase* t = m ? m->target : nullptr;
    if (!t) return CStr();
    if (t->kind == kindComp) {
        CComp* c = static_cast<CComp*>(t);
        return c->getName() + "-" + c->paramName(i);
    }
    if (t->kind == kindSend) return CStr("send");
    if (t->kind != kindAudioPin) return CStr();
    CChannel* ch = static_cast<CChannel*>(t);
    CStr text = ch->paramName(i);
    // The mapping's own owner goes before the channel's. Parameter "Volume" on the second of four
    // outputs of "Synth" reads "Synth-Volume-2"; a single output, or a channel not among the
    // owner's outputs, gets no number.
    CComp* owner = m->owner ? m->owner : ch->owner;
    if (!owner) return text;
    const int count = owner->outputChannels.count;
    const int number = owner->outputChannels.indexOf(ch) + 1;
    // A sequencer's channel is named after the track that plays it.
    CComp* shown = owner->type == compSequencer ? owner->findByChannel(ch) : owner;
    if (shown) text = shown->getName() + "-" + text;
    if (count > 1 && number > 0) text = text + "-" + intToStr(number);
    return text;
}
