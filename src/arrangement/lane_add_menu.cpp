/*
 * Builds the menu that adds lanes to a track and carries out the chosen entry. buildLaneAddMenu
 * lists the MIDI kinds for instrument tracks, then the parameters of the components that
 * collectTrackTargets finds, each entry carrying the kind, target and number that identify a lane.
 * Long parameter lists are left as one choices item, whose texts and check marks come from
 * laneChoiceText and laneChoiceChecked. applyLaneAddItem looks the lane up again by the same
 * identity and shows, hides or adds it in an undo step. findControllerLane is the shared matching
 * rule, so the check marks and the action agree.
 */
#include "arrangement/lane_add_menu.h"

#include "editing/lane_captions.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/track_targets.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kDirectParamLimit = 64;

// An entry is checked when its lane exists and is shown. A hidden lane leaves it unchecked, and
// choosing it brings that lane back.
CLaneAddItem entryOf(CTrack* t, const CStr& text, int32_t kind, int32_t param, CBase* target, int32_t targetKind) {
    CLaneAddItem i;
    i.text = text;
    i.laneKind = kind;
    i.param = param;
    i.target = target;
    i.targetKind = targetKind;
    CControllerLane* l = findControllerLane(&t->controllerLanes, kind, target, param);
    i.checked = l && l->shown;
    return i;
}

CLaneAddItem subMenu(const CStr& text) {
    CLaneAddItem i;
    i.kind = CLaneAddItem::subMenu;
    i.text = text;
    return i;
}

// Does nothing on an empty list, so callers can ask for a separator before a group without one
// ending up at the top of the menu.
void separatorIfAny(std::vector<CLaneAddItem>& items) {
    if (items.empty()) return;
    CLaneAddItem s;
    s.kind = CLaneAddItem::separator;
    items.push_back(s);
}

// 128 entries "0".."127" in four columns of 32.
CLaneAddItem controllerColumns(CTrack* t, int32_t kind) {
    CLaneAddItem m = subMenu(CStr("Control Change"));
    for (int32_t n = 0; n < 128; ++n) {
        m.items.push_back(entryOf(t, intToStr(n), kind, n, nullptr, kLaneTargetNone));
        // New columns begin at 32, 64 and 96; entry 0 is excluded because it already starts the
        // first one.
        m.items.back().newColumn = n > 0 && n % 32 == 0;
    }
    return m;
}

// Stands for count entries, one for each parameter from 0. The index picked comes back as the
// choice argument, so param is left unset here.
CLaneAddItem choicesOf(CBase* target, int32_t count) {
    CLaneAddItem c;
    c.kind = CLaneAddItem::choices;
    c.laneKind = kKindParam;
    c.target = target;
    c.targetKind = kLaneTargetComp;
    c.choiceCount = count;
    return c;
}

// Lists the channel's first three parameters directly, the rest under EQ, then a submenu for each
// insert and last the sends.
void channelEntries(CSequencer* seq, CTrack* t, CChannel* ch, std::vector<CLaneAddItem>& out) {
    for (int32_t p = 0; p < 3; ++p) out.push_back(entryOf(t, ch->paramName(p), kKindParam, p, ch, kLaneTargetChannel));
    CLaneAddItem eq = subMenu(CStr("EQ"));
    for (int32_t p = 3; p < ch->paramCount(); ++p)
        eq.items.push_back(entryOf(t, ch->paramName(p), kKindParam, p, ch, kLaneTargetChannel));
    out.push_back(eq);
    for (CComp* fx : listItems<CComp>(ch->inserts)) {
        CLaneAddItem m = subMenu(fx->getName());
        // The numbers -1 and -2 lie outside the 0-based parameter list, so these two entries
        // appear even for an insert whose paramCount is 0.
        m.items.push_back(entryOf(t, fx->paramName(-1), kKindParam, -1, fx, kLaneTargetComp));
        m.items.push_back(entryOf(t, fx->paramName(-2), kKindParam, -2, fx, kLaneTargetComp));
        if (fx->paramCount() > 0) {
            separatorIfAny(m.items);
            m.items.push_back(choicesOf(fx, fx->paramCount()));
        }
        out.push_back(m);
    }
    CProject* root = seq->project;
    if (!root) return;
    int32_t k = 0;
    for (CComp* bus : listItems<CComp>(root->buses)) {
        // Sends pair with buses by position, so k advances for a bus without a send too; otherwise
        // the later sends would get the wrong bus name. The bound is tested before the array is
        // read.
        if (k < kSendCount && ch->sends[k])
            out.push_back(entryOf(t, CStr("Send > ") + bus->getName(), kKindParam, 0, ch->sends[k], kLaneTargetSend));
        ++k;
    }
}

void componentEntries(CSequencer* seq, CTrack* t, CComp* c, std::vector<CLaneAddItem>& out) {
    // With a single output its entries go straight into the menu. Several outputs each get a
    // submenu named after their pin, since their parameter names would otherwise repeat.
    const bool several = c->outputChannels.count > 1;
    for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
        separatorIfAny(out);
        if (several) {
            CLaneAddItem m = subMenu(c->pinName(ch));
            channelEntries(seq, t, ch, m.items);
            out.push_back(m);
        } else {
            channelEntries(seq, t, ch, out);
        }
    }
    if (c->paramCount() > 0) {
        separatorIfAny(out);
        out.push_back(choicesOf(c, c->paramCount()));
    }
}

}  // namespace

// Returns the first lane with the same identity, shown or hidden. Parameter lanes need both target
// and number to match; with a null target the number alone separates the envelope lanes, -3 for
// the pitch wheel and 0 to 127 for the controllers. Kinds from velocity through channel pressure
// match by kind, whatever the target or number.
CControllerLane* findControllerLane(CList* lanes, int32_t kind, CBase* target, int32_t param) {
    if (!lanes) return nullptr;
    for (CControllerLane* l : listItems<CControllerLane>(*lanes)) {
        if (l->laneKind != kind) continue;
        if (kind == kKindParam && reinterpret_cast<CBase*>(l->target) == target && l->number == param) return l;
        if (kind >= kKindVelocity && kind <= kKindChannelPressure) return l;
        if (kind == kKindControlChange && l->number == param) return l;
    }
    return nullptr;
}

std::vector<CLaneAddItem> buildLaneAddMenu(CSequencer* seq, CTrack* t) {
    std::vector<CLaneAddItem> out;
    if (!seq || !t) return out;
    if (t->trackType == kTrackInstrument) {
        out.push_back(entryOf(t, CStr("Velocity"), kKindVelocity, 0, nullptr, kLaneTargetNone));
        out.push_back(entryOf(t, CStr("Aftertouch"), kKindAftertouch, 0, nullptr, kLaneTargetNone));
        out.push_back(entryOf(t, CStr("Channel pressure"), kKindChannelPressure, 0, nullptr, kLaneTargetNone));
        out.push_back(controllerColumns(t, kKindControlChange));
        out.push_back(entryOf(t, CStr("Pitch Wheel"), kKindPitchBend, 0, nullptr, kLaneTargetNone));
        out.push_back(entryOf(t, CStr("Program Change"), kKindProgramChange, 0, nullptr, kLaneTargetNone));
        separatorIfAny(out);
        CLaneAddItem env = subMenu(CStr("MIDI Envelope"));
        env.items.push_back(entryOf(t, CStr("Pitch Wheel"), kKindParam, -3, nullptr, kLaneTargetNone));
        env.items.push_back(controllerColumns(t, kKindParam));
        out.push_back(env);
    }
    std::vector<CComp*> targets;
    collectTrackTargets(t->project, t, &targets);
    for (CComp* c : targets) {
        // One component with up to 63 parameters is listed in the menu itself. From 64 on, or with
        // more than one component, each gets a submenu.
        if (targets.size() == 1 && c->paramCount() < kDirectParamLimit) {
            componentEntries(seq, t, c, out);
        } else {
            separatorIfAny(out);
            CLaneAddItem m = subMenu(c->getName());
            componentEntries(seq, t, c, m.items);
            out.push_back(m);
        }
    }
    return out;
}

CStr laneChoiceText(const CLaneAddItem& item, int32_t choice) {
    // The cast holds because choicesOf, which makes these items, stores a component as the target.
    CComp* c = reinterpret_cast<CComp*>(item.target);
    return c ? c->paramName(choice) : CStr();
}

bool laneChoiceChecked(CTrack* t, const CLaneAddItem& item, int32_t choice) {
    CControllerLane* l = t ? findControllerLane(&t->controllerLanes, kKindParam, item.target, choice) : nullptr;
    return l && l->shown;
}

// Toggles the lane if the track already has it, else creates it. The lookup is made afresh instead
// of trusting item.checked, since the track may have changed while the menu was open. Returns
// false when nothing was changed.
bool applyLaneAddItem(CSequencer* seq, CTrack* t, const CLaneAddItem& item, int32_t choice) {
    if (!seq || !seq->project || !t) return false;
    const int32_t param = item.kind == CLaneAddItem::choices ? choice : item.param;
    CControllerLane* lane = findControllerLane(&t->controllerLanes, item.laneKind, item.target, param);
    CControllerLane* added = nullptr;
    if (!lane) {
        int32_t list = 0;
        if (item.laneKind == kKindParam) {
            // Checked before the lane is allocated and the step begun, so a refusal leaves neither
            // behind.
            list = freeAutomationIndex(t);
            if (list < 0 || list >= 64) return false;  // every automation list in use
        }
        added = new CControllerLane;
        added->laneKind = item.laneKind;
        added->shown = 1;
        if (item.laneKind == kKindParam) {
            added->automationList = list;
            added->target = reinterpret_cast<CComp*>(item.target);
            // An envelope entry has no target, so outputKind tells pitch bend (-3) from a
            // controller, whose number is kept.
            if (item.targetKind == kLaneTargetNone) {
                added->outputKind = param == -3 ? kLaneOutputPitchBend : kLaneOutputController;
                added->number = param;
            } else {
                added->outputKind = kLaneOutputParam;
                // A send's lane is stored with number 0, the same number its menu entry is looked
                // up with.
                added->number = item.targetKind == kLaneTargetSend ? 0 : param;
            }
        } else if (item.laneKind == kKindControlChange) {
            added->number = param;
        }
    }
    CUndoAction* step = seq->project->beginUndoStep(CStr(""), seq, changeSeqParts | changeSeqRedraw);
    if (lane) {
        if (lane->shown) step->label = CStr("Remove ") + controllerLaneName(seq, lane);
        // Removing just clears shown. The lane object stays in the list with its number and
        // automation list, so adding it again restores the same lane.
        step->setIntValue(&lane->shown, lane->shown ? 0 : 1);
    } else {
        step->label = CStr("Add ") + controllerLaneName(seq, added);
        // The new lane enters the list through the step, so undo can take it out again. Its label
        // is built first, from the fields filled in above.
        step->recordInsert(added, &t->controllerLanes, -1);
    }
    seq->project->commitUndoStep(step, true);
    return true;
}
