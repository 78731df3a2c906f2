/*
 * Keeps a part's events and automation lists, and lets a part be an alias that shows another
 * part's content. Reading, inserting and unlinking go through rootPart, so an edit made on an
 * alias lands in the source and shows in every alias of it. Cloning, swapping, deleting the
 * selection and reindexing work on the part's own lists instead. The subclasses supply the event
 * type that the common copying code needs.
 */
#include "part.h"

#include <cstring>

#include "framework/base/list.h"

namespace {
// Longer chains than this are damaged (a source is never an alias itself).
constexpr int kMaxAliasHops = 16;

// A copy of a chain with the same deltas, built by the copy function.
template <typename Copy>
CEventNode* copyChain(const CEventNode* from, Copy copy) {
    CEventNode* head = nullptr;
    CEventNode* last = nullptr;
    for (const CEventNode* e = from; e; e = e->next) {
        CEventNode* c = copy(e);
        // An event without a copy is left out and the chain goes on with the next.
        if (!c) continue;
        // Cuts any link the copy took over from the original, so that the new chain never runs
        // into the old one.
        c->next = nullptr;
        if (last) last->next = c;
        else head = c;
        last = c;
    }
    return head;
}

CEventNode* copyLaneNode(const CEventNode* e) { return newLaneEvent(static_cast<const CLaneEvent*>(e), 0.0f); }
}  // namespace

// The default length of 3840 ticks is one 4/4 bar, four beats of 960.
CPart::CPart()
    : reserved1(0), colour(-1), reserved2(0), aliasSource(nullptr), aliasCount(0), start(0), offset(0),
      length(3840), cursorCount(0) {
    kind = 2;
    std::memset(cursors, 0, sizeof cursors);
}

CPart::~CPart() {
    // Frees the part's own lists only; an alias leaves its source's events alone.
    events.freeAll();
    for (CEventList& l : lanes) l.freeAll();
}

CPart* CPart::rootPart() {
    // Follows the sources to the part that holds the events: for C, an alias of B, itself an alias
    // of A, the result is A. If a source is still set after 16 hops, the chain is taken as a loop.
    CPart* p = this;
    for (int i = 0; i < kMaxAliasHops && p->aliasSource; i++) p = p->aliasSource;
    // A chain that does not end (a damaged file) acts on the part itself.
    return p->aliasSource ? this : p;
}

CStr CPart::getName() {
    // An alias shows its root's name, whatever its own field holds.
    CPart* r = rootPart();
    return r == this ? name : r->name;
}

CEventNode* CPart::firstEvent() { return rootPart()->events.head(); }

CLaneEvent* CPart::firstLaneEvent(int32_t list) {
    if (list < 0 || list >= kAutomationLists) return nullptr;
    return static_cast<CLaneEvent*>(rootPart()->lanes[list].head());
}

void CPart::copyFieldsTo(CPart* p) {
    p->aliasSource = aliasSource;
    p->colour = colour;
    p->start = start;
    p->offset = offset;
    p->length = length;
    // The selection bit goes along, so a copy of a selected part is selected too.
    p->flags = flags;
    p->setName(name);
}

CPart* CPart::clone(bool withoutLanes) {
    CPart* p = newOfSameClass();
    copyFieldsTo(p);
    // A copied alias needs no events: it reads them through the same source.
    if (aliasSource) return p;
    p->events.setHead(copyChain(events.head(), [this](const CEventNode* e) { return copyEvent(e); }));
    // The chain was set as a whole, past the list's insert, so the index is rebuilt from it.
    p->events.reindex();
    if (!withoutLanes) copyLanesTo(p);
    return p;
}

// Exchanges the two parts' own lists without following aliases.
void CPart::swapEvents(CPart* other) {
    if (!other || other == this) return;
    events.swap(other->events);
    for (int i = 0; i < kAutomationLists; i++) lanes[i].swap(other->lanes[i]);
}

void CPart::insertEvent(int32_t tick, CEventNode* node) {
    // A null node is ignored; otherwise the event goes into the root's list, where all its aliases
    // see it.
    if (node) rootPart()->events.insert(tick, node, false);
}

CLaneEvent* CPart::insertLaneEvent(int32_t tick, CLaneEvent* node, int32_t list) {
    if (list < 0 || list >= kAutomationLists || !node) return nullptr;
    rootPart()->lanes[list].insert(tick, node, true);
    return node;
}

void CPart::setFirstEvent(CEventNode* node) { rootPart()->events.setHead(node); }

void CPart::setFirstLaneEvent(CLaneEvent* node, int32_t list) {
    if (list >= 0 && list < kAutomationLists) rootPart()->lanes[list].setHead(node);
}

bool CPart::removeEvent(CEventNode* node, int32_t tick) { return rootPart()->events.unlink(node, tick); }

void CPart::deleteSelectedEvents() {
    // An alias holds no events of its own, and the source's are not deleted through it.
    if (aliasSource) return;
    events.removeSelected();
    for (CEventList& l : lanes) l.removeSelected();
}

void CPart::copyLanesTo(CPart* target) {
    if (aliasSource || !target) return;
    for (int i = 0; i < kAutomationLists; i++) {
        // The target is new: its lists are empty and are not freed here.
        target->lanes[i].setHead(copyChain(lanes[i].head(), copyLaneNode));
        target->lanes[i].reindex();
    }
}

// Counts the root's events, so an alias reports its source's selection; automation events are not
// counted.
int32_t CPart::countSelectedEvents() {
    int32_t n = 0;
    for (CEventNode* e = firstEvent(); e; e = e->next) n += (e->flags & kEventSelected) ? 1 : 0;
    return n;
}

void CPart::markEvents(bool select) {
    CPart* r = rootPart();
    auto mark = [select](CEventNode* head) {
        for (CEventNode* e = head; e; e = e->next) {
            if (select) e->flags |= kEventSelected;
            else e->flags &= static_cast<uint8_t>(~kEventSelected);
        }
    };
    // Whether a single-clip audio part: the source's setting decides.
    if (select && !r->eventsSelectable()) return;
    mark(r->events.head());
    for (CEventList& l : r->lanes) mark(l.head());
}

CEventNode* CPart::seekEvent(int32_t t, int64_t* time) { return rootPart()->events.seek(t, time); }

CLaneEvent* CPart::seekLaneEvent(int32_t list, int32_t t, int64_t* time) {
    if (list < 0 || list >= kAutomationLists) return nullptr;
    return static_cast<CLaneEvent*>(rootPart()->lanes[list].seek(t, time));
}

CLaneEvent* CPart::seekLaneEvent(int32_t list, int32_t t, int64_t* time, CLaneEvent** previous,
                                 int64_t* previousTime) {
    if (list < 0 || list >= kAutomationLists) {
        // For a bad list index the previous event is cleared, but both time outputs keep what the
        // caller put there.
        if (previous) *previous = nullptr;
        return nullptr;
    }
    // A base-class pointer takes the result first, since a CLaneEvent** cannot be passed as a
    // CEventNode**.
    CEventNode* prev = nullptr;
    CEventNode* n = rootPart()->lanes[list].seek(t, time, &prev, previousTime);
    if (previous) *previous = static_cast<CLaneEvent*>(prev);
    return static_cast<CLaneEvent*>(n);
}

void CPart::reindexEvents() {
    events.reindex();
    for (CEventList& l : lanes) l.reindex();
}

CMidiPart::CMidiPart() { type = kPartMidi; }

// The cast relies on a MIDI part holding MIDI events only; the audio and drum versions rest on the
// same rule.
CEventNode* CMidiPart::copyEvent(const CEventNode* e) { return newMidiEvent(static_cast<const CMidiEvent*>(e)); }

bool CMidiPart::passesFilter(const CEventNode* e, int32_t filter, int32_t number) {
    return matchesEventFilter(static_cast<const CMidiEvent*>(e), filter, number);
}

CAudioPart::CAudioPart() : multiclip(0), channels(1) { type = kPartAudio; }

CEventNode* CAudioPart::copyEvent(const CEventNode* e) { return newAudioEvent(static_cast<const CAudioEvent*>(e)); }

void CAudioPart::copyFieldsTo(CPart* p) {
    CPart::copyFieldsTo(p);
    // The target must be an audio part as well; clone gets it from newOfSameClass.
    CAudioPart* a = static_cast<CAudioPart*>(p);
    a->multiclip = multiclip;
    a->channels = channels;
}

CDrumPart::CDrumPart() { type = kPartDrum; }

CEventNode* CDrumPart::copyEvent(const CEventNode* e) { return newDrumEvent(static_cast<const CDrumEvent*>(e)); }

void selectPartsOf(CList* parts, bool select, bool withEvents, CPart* except) {
    if (!parts) return;
    // Aliases that share the excepted part's source are passed over too, so their shared events
    // keep their marks: with two aliases of A, excepting one spares both.
    CPart* exceptSource = except ? except->aliasSource : nullptr;
    CListNode* node = nullptr;
    for (void* item = parts->next(node); item; item = parts->next(node)) {
        CPart* p = static_cast<CPart*>(item);
        if (p == except) continue;
        if (exceptSource && p->aliasSource == exceptSource) continue;
        // Called only when the state really changes.
        if (((p->flags & kPartSelected) != 0) != select) setPartSelected(p, select);
        // Runs even if the part's own state was already right, since its events may differ from
        // it; for an alias the marks land on the source's events.
        if (withEvents) p->markEvents(select);
    }
}
