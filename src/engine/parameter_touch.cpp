// GUI thread: every user change of a parameter passes here (and the map
// and learn switches of the project live here too). With MIDI learn
// on it makes (or re-arms) the current map's mapping for the parameter;
// while the song records it goes to automation recording.
//
// Plug-ins that report automation from another thread post it to the GUI
// idle first (the plug-in host's queue): the learn step commits and waits,
// which only the GUI thread may do.
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/controller_map.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "engine/undo.h"

CCompPanel* (*CProject::controllerMapFactory)(CWindow* owner, CProject* project) = nullptr;

namespace {

// The owner of the target (the component whose output channel it is, or
// holds it as an insert or send) and, for inserts and sends, that channel;
// the last match wins.
void findMappingOwner(CProject* p, CControllerMapping* m) {
    auto scan = [m](CComp* comp) {
        for (CChannel* ch : listItems<CChannel>(comp->outputChannels)) {
            if (ch == m->target) {
                m->owner = comp;
                continue;
            }
            bool holds = ch->inserts.indexOf(m->target) >= 0;
            for (int i = 0; i < kSendCount && !holds; ++i) holds = ch->sends[i] && ch->sends[i] == m->target;
            if (holds) {
                m->owner = comp;
                m->secondOwner = ch;
            }
        }
    };
    for (CComp* c : listItems<CComp>(p->children)) scan(c);
    for (CComp* b : listItems<CComp>(p->buses)) scan(b);
}

// The component recording the target's automation: the sequencer whose
// track plays the target (it finds the track again), else the project's
// first sequencer.
CComp* automationOwner(CProject* p, CBase* target) {
    CComp* first = nullptr;
    for (CComp* c : listItems<CComp>(p->children)) {
        if (c->type != compSequencer) continue;
        if (c->playsTarget(target)) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace

CControllerMap* CProject::currentMap() {
    return static_cast<CControllerMap*>(controllerMaps.getAt(currentControllerMap));
}

void CProject::parameterTouched(CBase* object, int index, float value) {
    if (parameterHook) parameterHook(this, object, index, value);
    if (!object) return;
    if (mapLearn) {
        CControllerMap* map = currentMap();
        if (!map) return;
        for (CControllerMapping* m : listItems<CControllerMapping>(map->mappings))
            if (m->target == object && m->paramIndex == index) {
                // Touching a mapped parameter again learns its controller again.
                m->learn.store(1);
                return;
            }
        CUndoAction* step = beginUndoStep("Add", this, changeControllerMaps);
        CControllerMapping* m = new CControllerMapping;
        m->target = object;
        findMappingOwner(this, m);
        m->paramIndex = index;
        m->learn.store(1);
        step->recordInsert(m, &map->mappings, -1);
        commitUndoStep(step, true);
        return;
    }
    if (!recording) return;
    const bool recordable = object->kind == kindComp || (object->kind == kindAudioPin && object->type == pinTypeChannel) ||
                            (object->kind == kindSend && object->type == sendTypeSend);
    if (!recordable) return;
    if (CComp* owner = automationOwner(this, object)) owner->recordAutomation(object, index, value);
}

CKeyCommand* CProject::findCommand(const CStr& name) {
    for (CKeyCommand* k : listItems<CKeyCommand>(keyCommands))
        if (k->command == name) return k;
    return nullptr;
}

void CProject::setCcLearn(bool on) {
    if (on) {
        // Taken between blocks: the remote step reads the bindings.
        CEngineLock lock(engine);
        for (CRemoteBinding& b : remote) b.controller = -2;
        remoteLearnSlot.store(0);
    }
    remoteLearn.store(on);
    raiseChange(changeBindings | changeStructure);
}

void CProject::showControllerMap(CWindow* owner) {
    if (!mapWindow) {
        if (controllerMapFactory) mapWindow = controllerMapFactory(owner, this);
        return;
    }
    // Open: to the front; hidden: shown again.
    CPanelLink* link = panelLink(mapWindow);
    if (link->isShown())
        link->requestFront();
    else
        link->requestShow();
}
