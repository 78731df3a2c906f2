#pragma once
// One delta-time event list (a part's main list or one automation list)
// with the cursors that keep inserts and seeks short.
//
// The nodes stay a singly linked delta list. Beside it the list keeps, once
// it has grown past a few dozen nodes, an index: the last node with its
// absolute time (appends in time order, as recording and import do, cost
// O(1)) and a mark with the absolute time every ~32 nodes (an insert or a
// seek anywhere costs a binary search and a walk of at most ~64 nodes).
// Inserting never changes the absolute time of another node, so the marks
// stay right; removals go through this class, which drops the mark of the
// removed node. Code that relinks nodes itself calls dropIndex().
//
// Inserts, removals and reindexing run on the GUI thread (they may
// allocate the index); seek only reads it and may run on the audio thread.

#include <cstddef>
#include <climits>
#include <cstdint>
#include <vector>

#include "events.h"

// Two deltas joined when the node between them goes (its delta moves to
// its follower): summed wide, a damaged list's huge deltas stop at the
// last tick rather than wrapping, and a negative sum is 0.
inline int32_t joinedDelta(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < 0 ? 0 : static_cast<int32_t>(sum);
}

class CEventList {
public:
    CEventList() : first(nullptr), index(nullptr) {}
    ~CEventList();  // frees the index, never the nodes: the owner does
    CEventList(const CEventList&) = delete;
    CEventList& operator=(const CEventList&) = delete;

    CEventNode* head() const { return first; }
    // Replaces the head; the old nodes are not touched. Drops the index.
    void setHead(CEventNode* node);

    // Links node in at absolute time tick. Main lists: after every node of
    // that time. Automation lists (beforeEqual): before the nodes of that
    // time, except that a head at that time stays first.
    void insert(int32_t tick, CEventNode* node, bool beforeEqual);
    // Unlinks node, whose absolute time is tick, adding its delta to the
    // follower; false (nothing changed) when the node is not there.
    bool unlink(CEventNode* node, int32_t tick);
    // Unlinks and frees every selected node; returns how many.
    int removeSelected();
    // Frees every node; the list is empty.
    void freeAll();
    // Exchanges nodes and index with another list.
    void swap(CEventList& other);

    // The first node at or after tick and its absolute time (null at the
    // end). Reads the index, never changes it.
    CEventNode* seek(int32_t tick, int64_t* time) const;
    // The same with the node before it (null at the head) and its time.
    CEventNode* seek(int32_t tick, int64_t* time, CEventNode** previous, int64_t* previousTime) const;
    // The absolute time of a node of the list; -1 and false when absent.
    bool timeOf(const CEventNode* node, int64_t* time) const;

    // Builds the index in one walk (after a loader linked nodes itself).
    void reindex();
    // Forgets the index; the next long walk builds it again.
    void dropIndex();

    // Nodes between two marks.
    static constexpr int kMarkSpacing = 8;

private:
    struct Mark {
        CEventNode* node;
        int64_t time;
    };
    // The marks in list order, in chunks of at most kChunk, so that adding
    // or dropping one moves a few hundred bytes, not the whole index.
    static constexpr size_t kChunk = 128;
    struct Place {
        size_t chunk;
        size_t at;  // the mark's index in its chunk
    };
    struct Index {
        std::vector<std::vector<Mark>> chunks;
        CEventNode* tail = nullptr;  // the last node when known
        int64_t tailTime = 0;
        std::vector<Mark> found;  // scratch of a long walk
    };

    // The last mark before tick (time <= tick, or < tick with strictly).
    bool lastMarkBefore(int64_t tick, bool strictly, Place* place) const;
    // Puts marks right after a place (or in front of all with none).
    void addMarks(const Place* after, const std::vector<Mark>& marks);
    void appendMark(const Mark& m);
    // The last node whose time is <= tick (< tick with strictly), null when
    // none, with its time. With grow a long walk adds marks.
    CEventNode* locate(int64_t tick, bool strictly, int64_t* time, bool grow);
    void dropMark(const CEventNode* node, int64_t time);

    CEventNode* first;
    Index* index;
};
