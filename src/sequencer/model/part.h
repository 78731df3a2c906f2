#pragma once
// Parts: stretches of content on a lane. A part holds one main event list
// (MIDI, audio or drum events by its type) and 64 automation lists. An
// alias shows and plays the lists of its source part instead of its own;
// a source is never itself an alias.

#include <cstdint>

#include "event_list.h"
#include "events.h"
#include "framework/base/base_object.h"
#include "part_cursor.h"

class CList;

enum CPartType : int32_t {
    kPartMidi = 1,
    kPartAudio = 2,
    kPartDrum = 3,
    kPartMarker = 4,
    kPartTimeSig = 5,
    kPartTempo = 6,
};

enum : int32_t {
    kPartSelected = 1,
    kPartMuted = 4,
    kPartScrollIntoView = 0x400,  // the next application of its step shows it
};

constexpr int kAutomationLists = 64;

class CPart : public CBase {
public:
    CPart();
    ~CPart() override;
    CPart(const CPart&) = delete;
    CPart& operator=(const CPart&) = delete;

    // The source's name for an alias.
    CStr getName() override;
    // The head of the main list (the source's for an alias).
    virtual CEventNode* firstEvent();
    // The head of automation list 0..63 (the source's); null outside.
    virtual CLaneEvent* firstLaneEvent(int32_t list);
    // A new part of the same class: same alias source, colour, start,
    // offset, length, flags and name; a copy of the events unless this is
    // an alias; of the automation lists too unless withoutLanes.
    virtual CPart* clone(bool withoutLanes);
    // Exchanges the main list and the 64 automation lists with another part.
    virtual void swapEvents(CPart* other);

    // The part whose lists an edit changes: the end of the alias chain.
    CPart* rootPart();
    bool isAlias() const { return aliasSource != nullptr; }

    // Links a node into the main list (of the root) at tick, after the
    // nodes of the same time.
    void insertEvent(int32_t tick, CEventNode* node);
    // The same for automation list 0..63, before the nodes of the same time
    // (after a head at that time). Returns the node, or null (nothing
    // done) for a list outside 0..63.
    CLaneEvent* insertLaneEvent(int32_t tick, CLaneEvent* node, int32_t list);
    // Replace a head of the root's lists; the old nodes are not touched.
    void setFirstEvent(CEventNode* node);
    void setFirstLaneEvent(CLaneEvent* node, int32_t list);
    // Unlinks one node of the root's main list whose absolute time is
    // tick (the node is not freed); false when it is not there.
    bool removeEvent(CEventNode* node, int32_t tick);
    // Removes and frees every selected node of the main and automation
    // lists. Nothing on an alias.
    void deleteSelectedEvents();
    // Copies the 64 automation lists into a new part's empty lists.
    // Nothing on an alias.
    void copyLanesTo(CPart* target);
    // Selected nodes of the main list (the source's for an alias).
    int32_t countSelectedEvents();
    // Moves the selection one event forward or back among the events that
    // pass the filter (matchesEventFilter); filter -102 walks automation
    // list number. Returns the newly selected node or null.
    CEventNode* selectNextEvent(bool keep, int32_t filter, int32_t number);
    CEventNode* selectPreviousEvent(bool keep, int32_t filter, int32_t number);
    // Sets or clears the selected bit of every node of the main and
    // automation lists (through the alias). The events of a single-clip
    // audio part are never selected this way, only cleared.
    void markEvents(bool select);
    // The first main-list node at or after content tick t, with its time
    // (the source's for an alias).
    CEventNode* seekEvent(int32_t t, int64_t* time);
    CLaneEvent* seekLaneEvent(int32_t list, int32_t t, int64_t* time);
    // The same with the node before it (null when none) and its time.
    CLaneEvent* seekLaneEvent(int32_t list, int32_t t, int64_t* time, CLaneEvent** previous, int64_t* previousTime);
    // Rebuilds the seek index of every list (after a loader linked nodes).
    void reindexEvents();

    // Lists of this part itself (empty for an alias).
    CEventList& mainList() { return events; }
    CEventList& laneList(int32_t list) { return lanes[list]; }

    int32_t reserved1;
    int32_t colour;  // 0x00BBGGRR, -1: the track's colour
    int32_t reserved2;
    CPart* aliasSource;
    int32_t aliasCount;
    int32_t start;   // ticks on the song time line
    int32_t offset;  // content time 0 lies at start + offset
    int32_t length;
    // start + length, computed wide and clamped: a damaged file's part may
    // end past what int32 holds.
    int32_t endTick() const {
        const int64_t e = static_cast<int64_t>(start) + length;
        return e > INT32_MAX ? INT32_MAX : e < INT32_MIN ? INT32_MIN : static_cast<int32_t>(e);
    }
    int32_t cursorCount;
    CPartCursor cursors[kMaxPartCursors];

protected:
    // A new empty part of this class (clone's first step).
    virtual CPart* newOfSameClass() { return new CPart; }
    // A copy of one main-list node (clone).
    virtual CEventNode* copyEvent(const CEventNode* e) { return nullptr; }
    // Copies the part's own fields into a new part of the same class.
    virtual void copyFieldsTo(CPart* p);
    // Whether markEvents may set the selection of the main list.
    virtual bool eventsSelectable() { return true; }
    // Whether a node of the main list passes a select filter.
    virtual bool passesFilter(const CEventNode* e, int32_t filter, int32_t number) { return filter == 0; }

private:
    // Where a selection walk starts: filter -102 walks automation list
    // `number` (every point passes, so the filter becomes 0), any other the
    // main list. False for a list out of range.
    bool selectionWalkStart(int32_t* filter, int32_t number, CEventNode** head);

    CEventList events;
    CEventList lanes[kAutomationLists];
};

class CMidiPart : public CPart {
public:
    CMidiPart();

protected:
    CPart* newOfSameClass() override { return new CMidiPart; }
    CEventNode* copyEvent(const CEventNode* e) override;
    bool passesFilter(const CEventNode* e, int32_t filter, int32_t number) override;
};

class CAudioPart : public CPart {
public:
    CAudioPart();

    int32_t multiclip;  // 0: one clip whose length the part follows
    int32_t channels;   // shown and saved as "achs"

protected:
    CPart* newOfSameClass() override { return new CAudioPart; }
    CEventNode* copyEvent(const CEventNode* e) override;
    void copyFieldsTo(CPart* p) override;
    bool eventsSelectable() override { return multiclip != 0; }
};

class CDrumPart : public CPart {
public:
    CDrumPart();

protected:
    CPart* newOfSameClass() override { return new CDrumPart; }
    CEventNode* copyEvent(const CEventNode* e) override;
};

// A part's flags word is read by blocks (the mute bit, in a seek) while the
// GUI thread sets or clears the selection bit without the engine guard: a
// walk over every part must not hold up a block. The bit changes with one
// atomic operation and blocks read the word atomically.
inline int32_t partFlagsNow(const CPart* part) { return __atomic_load_n(&part->flags, __ATOMIC_RELAXED); }
inline void setPartSelected(CPart* part, bool selected) {
    if (selected)
        __atomic_fetch_or(&part->flags, static_cast<int32_t>(kPartSelected), __ATOMIC_RELAXED);
    else
        __atomic_fetch_and(&part->flags, ~static_cast<int32_t>(kPartSelected), __ATOMIC_RELAXED);
}

// Sets or clears the selected flag of every part of a list (of CPart*)
// except the excepted part and, when that is an alias, every other alias of
// its source; withEvents marks their events too. A lane's part of the
// sequencer's selectParts without a part.
void selectPartsOf(CList* parts, bool select, bool withEvents, CPart* except);
