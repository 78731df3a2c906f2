// Moving the event selection of a part forward and back (the part editor's
// Left and Right keys), and marking the parts of the current program.
#include "part.h"

#include "engine/list_items.h"
#include "lane.h"
#include "program.h"
#include "sequencer.h"

namespace {

inline bool selected(const CEventNode* e) { return (e->flags & kEventSelected) != 0; }
inline void setSelected(CEventNode* e, bool on) {
    if (on) e->flags |= kEventSelected;
    else e->flags &= static_cast<uint8_t>(~kEventSelected);
}
}  // namespace

bool CPart::selectionWalkStart(int32_t* filter, int32_t number, CEventNode** head) {
    if (*filter == -102) {
        if (number < 0 || number >= kAutomationLists) return false;
        *head = lanes[number].head();
        *filter = 0;
    } else {
        *head = events.head();
    }
    return true;
}

CEventNode* CPart::selectNextEvent(bool keep, int32_t filter, int32_t number) {
    CPart* r = rootPart();
    CEventNode* head = nullptr;
    if (!r->selectionWalkStart(&filter, number, &head)) return nullptr;
    auto passes = [&](const CEventNode* e) { return r->passesFilter(e, filter, number); };
    CEventNode* found = head;
    while (found && !(selected(found) && passes(found))) found = found->next;
    if (!found) {
        for (CEventNode* e = head; e; e = e->next) {
            if (passes(e)) {
                setSelected(e, true);
                return e;
            }
        }
        return nullptr;
    }
    for (CEventNode* e = found; e; e = e->next) {
        if (selected(e) || !passes(e)) {
            if (!keep) setSelected(e, false);
            continue;
        }
        setSelected(e, true);
        return e;
    }
    return nullptr;
}

CEventNode* CPart::selectPreviousEvent(bool keep, int32_t filter, int32_t number) {
    CPart* r = rootPart();
    CEventNode* head = nullptr;
    if (!r->selectionWalkStart(&filter, number, &head)) return nullptr;
    auto passes = [&](const CEventNode* e) { return r->passesFilter(e, filter, number); };
    CEventNode* before = nullptr;
    CEventNode* found = head;
    for (; found; found = found->next) {
        if (!passes(found)) continue;
        if (selected(found)) break;
        before = found;
    }
    if (!found) {
        // No selected passing node: before is now the last passing one.
        if (before) setSelected(before, true);
        return before;
    }
    if (before) setSelected(before, true);
    if (!keep) {
        for (CEventNode* e = found; e; e = e->next) setSelected(e, false);
    }
    return before;
}

void CSequencer::selectParts(CPart* part, bool select, bool withEvents, CPart* except) {
    CProgram* program = currentProgram();
    if (part)
        part->markEvents(select);
    else if (program)
        // Every lane of the program, a closed folder's too: no selection
        // stays behind where the user cannot see it.
        for (CLane* l : listItems<CLane>(program->lanes)) selectPartsOf(&l->parts, select, withEvents, except);
    raiseChange(changeSeqSelection);
}
