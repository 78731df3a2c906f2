/*
 * Keeps events in a linked list where each node stores its distance from the one before, and finds
 * places in it by absolute time. Inserts, unlinks and seeks all start in locate, which jumps to
 * the tail or to the last mark before the tick and walks on from there. Marks and tail hold node
 * pointers with absolute times, so each change to the list has to update them or drop the index.
 * Only a long walk for an insert, or reindex, creates the index; without one the walk starts at
 * the head.
 */
#include "event_list.h"

#include <algorithm>
#include <cstdint>

CEventList::~CEventList() { delete index; }

void CEventList::setHead(CEventNode* node) {
    // The index points into the old nodes, so it can't outlive the change of head.
    first = node;
    dropIndex();
}

void CEventList::dropIndex() {
    delete index;
    index = nullptr;
}

void CEventList::swap(CEventList& other) {
    std::swap(first, other.first);
    // The marks point at the nodes, so they have to travel with them.
    std::swap(index, other.index);
}

void CEventList::freeAll() {
    freeEventChain(first);
    first = nullptr;
    dropIndex();
}

namespace {
// The strict form stops ahead of nodes at the tick itself, the other one goes past them.
inline bool before(int64_t t, int64_t tick, bool strictly) { return strictly ? t < tick : t <= tick; }
}  // namespace

bool CEventList::lastMarkBefore(int64_t tick, bool strictly, Place* place) const {
    if (!index || index->chunks.empty()) return false;
    const auto& chunks = index->chunks;
    // The last chunk whose first mark lies before tick; chunks are never empty.
    size_t lo = 0, hi = chunks.size();
    // Ends with lo as the number of chunks whose first mark passes the test, so the mark wanted is
    // in chunk lo - 1.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (before(chunks[mid].front().time, tick, strictly)) lo = mid + 1;
        else hi = mid;
    }
    if (lo == 0) return false;
    const std::vector<Mark>& c = chunks[lo - 1];
    // For marks at 100, 200, 200 and 300 and tick 200, the strict search ends at 100 and the other
    // at the second 200. The chunk's first mark is known to pass, so the iterator is past the
    // beginning and the - 1 below can't wrap.
    auto it = strictly ? std::lower_bound(c.begin(), c.end(), tick,
                                          [](const Mark& a, int64_t t) { return a.time < t; })
                       : std::upper_bound(c.begin(), c.end(), tick,
                                          [](int64_t t, const Mark& a) { return t < a.time; });
    place->chunk = lo - 1;
    place->at = static_cast<size_t>(it - c.begin()) - 1;
    return true;
}

// Needs an existing index, and marks in list order that belong between the place and the mark
// after it. Empty input returns first, so no empty chunk is created.
void CEventList::addMarks(const Place* after, const std::vector<Mark>& marks) {
    if (marks.empty()) return;
    auto& chunks = index->chunks;
    size_t c = 0, at = 0;
    if (after) {
        c = after->chunk;
        at = after->at + 1;
    } else if (chunks.empty()) {
        chunks.emplace_back();
    }
    std::vector<Mark>& chunk = chunks[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(at), marks.begin(), marks.end());
    if (chunk.size() > kChunk) {
        // Split into halves; the chunk list moves only vector handles.
        std::vector<Mark> upper(chunk.begin() + static_cast<std::ptrdiff_t>(chunk.size() / 2), chunk.end());
        chunk.resize(chunk.size() / 2);
        // A chunk of 129 is now 64 and 65. This insert may move the chunk list's storage, so the
        // chunk reference must not be used after it.
        chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
    }
}

// The mark must come after all those already held; the callers build the index in one pass from
// the head.
void CEventList::appendMark(const Mark& m) {
    auto& chunks = index->chunks;
    if (chunks.empty() || chunks.back().size() >= kChunk) {
        chunks.emplace_back();
        chunks.back().reserve(kChunk);
    }
    chunks.back().push_back(m);
}

CEventNode* CEventList::locate(int64_t tick, bool strictly, int64_t* time, bool grow) {
    CEventNode* p = nullptr;
    int64_t pt = 0;
    Place place{0, 0};
    bool fromMark = false;
    if (index) {
        // If the last node passes the test, it is the answer without a walk. This path adds no
        // marks, so a long run of appends is marked only by a later insert into it.
        if (index->tail && before(index->tailTime, tick, strictly)) {
            *time = index->tailTime;
            return index->tail;
        }
        fromMark = lastMarkBefore(tick, strictly, &place);
        if (fromMark) {
            const Mark& m = index->chunks[place.chunk][place.at];
            p = m.node;
            pt = m.time;
        }
    }
    if (!p) {
        // The head's delta is its absolute time. If even that is too late, no node qualifies.
        if (!first || !before(first->delta, tick, strictly)) return nullptr;
        p = first;
        pt = first->delta;
    }
    // This walk writes nothing to the list or the index, which is what allows seek to use it from
    // another thread.
    if (!grow) {
        while (p->next && before(pt + p->next->delta, tick, strictly)) {
            p = p->next;
            pt += p->delta;
        }
        *time = pt;
        return p;
    }
    int steps = 0;
    std::vector<Mark> local;
    std::vector<Mark>& found = index ? index->found : local;
    found.clear();
    while (p->next && before(pt + p->next->delta, tick, strictly)) {
        p = p->next;
        pt += p->delta;
        // The walk began at the last mark before the tick, so no existing mark lies on its path
        // and the new ones can go in as one block.
        if (++steps % kMarkSpacing == 0) found.push_back(Mark{p, pt});
    }
    // A walk of 20 steps exceeds 16 and leaves marks at its 8th and 16th nodes; a walk of 16
    // leaves none.
    if (steps > 2 * kMarkSpacing) {
        // A long walk: mark it so that the next one is short.
        if (!index) index = new Index;
        addMarks(fromMark ? &place : nullptr, found);
    }
    if (index && !p->next) {
        index->tail = p;
        index->tailTime = pt;
    }
    *time = pt;
    return p;
}

void CEventList::insert(int32_t tick, CEventNode* node, bool beforeEqual) {
    int64_t pt = 0;
    CEventNode* prev = locate(tick, beforeEqual, &pt, true);
    // An automation list keeps a head at the same time first.
    if (!prev && beforeEqual && first && first->delta == tick) {
        prev = first;
        pt = first->delta;
    }
    if (!prev) {
        node->delta = tick;
        node->next = first;
        // The old head keeps its absolute time: with the head at 240 and a new node at 100, its
        // delta becomes 140.
        if (first) first->delta = static_cast<int32_t>(first->delta - static_cast<int64_t>(tick));
        first = node;
        // A new head is also the tail only when the list was empty.
        if (index && !node->next) {
            index->tail = node;
            index->tailTime = tick;
        }
        return;
    }
    int32_t d = static_cast<int32_t>(tick - pt);
    node->delta = d;
    node->next = prev->next;
    // The follower gives up what the new node takes. Between nodes at 100 and 180, a node at 150
    // gets delta 50 and the follower's 80 becomes 30.
    if (node->next) node->next->delta -= d;
    prev->next = node;
    if (index && index->tail == prev) {
        index->tail = node;
        index->tailTime = tick;
    }
}

void CEventList::dropMark(const CEventNode* node, int64_t time) {
    if (!index) return;
    Place p;
    // Marks of that time lie after the last mark before it.
    size_t c = 0, at = 0;
    if (lastMarkBefore(time, true, &p)) {
        c = p.chunk;
        at = p.at + 1;
    }
    auto& chunks = index->chunks;
    // Several marks can share one time and run on into the next chunk, so the scan goes on until a
    // later time shows that the node has no mark.
    while (c < chunks.size()) {
        std::vector<Mark>& chunk = chunks[c];
        for (; at < chunk.size(); at++) {
            if (chunk[at].time > time) return;
            if (chunk[at].node == node) {
                chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(at));
                // An empty chunk has to go, because lastMarkBefore reads the front of each chunk
                // it probes.
                if (chunk.empty()) chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(c));
                return;
            }
        }
        c++;
        at = 0;
    }
}

// The tick must be the node's real time. A head is unlinked without checking it, and dropMark
// searches by it, so a wrong value could leave a mark on a node that is gone.
bool CEventList::unlink(CEventNode* node, int32_t tick) {
    if (!node || !first) return false;
    CEventNode* prev = nullptr;
    if (first != node) {
        int64_t pt = 0;
        // The last node before tick, then along the nodes of that time.
        prev = locate(tick, true, &pt, false);
        // Nothing lies before the tick, but the head may share it, so the walk starts there.
        if (!prev) {
            prev = first;
            pt = first->delta;
        }
        while (prev->next && prev->next != node) {
            if (pt + prev->next->delta > tick) return false;
            prev = prev->next;
            pt += prev->delta;
        }
        if (prev->next != node) return false;
    }
    dropMark(node, tick);
    // The follower stays where it was: when the node at 150 between 100 and 180 goes, its delta of
    // 30 becomes 80.
    if (node->next) node->next->delta = joinedDelta(node->next->delta, node->delta);
    if (prev) prev->next = node->next;
    else first = node->next;
    if (index && index->tail == node) {
        index->tail = prev;
        // The tick less the node's own delta is the time of the node before it.
        index->tailTime = prev ? tick - node->delta : 0;
    }
    node->next = nullptr;
    return true;
}

int CEventList::removeSelected() {
    int removed = 0;
    // Marks on nodes about to be freed would dangle, so an existing index is emptied and refilled
    // from the kept nodes during the walk.
    if (index) {
        index->chunks.clear();
        index->tail = nullptr;
    }
    CEventNode* prev = nullptr;
    CEventNode* p = first;
    int64_t t = 0;
    int kept = 0;
    while (p) {
        CEventNode* next = p->next;
        if (p->flags & kEventSelected) {
            // Done before the node is freed. The follower takes over its delta, so t stays
            // absolute although it adds up only kept nodes.
            if (next) next->delta = joinedDelta(next->delta, p->delta);
            if (prev) prev->next = next;
            else first = next;
            freeEventNode(p);
            removed++;
        } else {
            t += p->delta;
            prev = p;
            if (index && ++kept % kMarkSpacing == 0) appendMark(Mark{p, t});
        }
        p = next;
    }
    if (index) {
        index->tail = prev;
        index->tailTime = t;
    }
    return removed;
}

// Builds an index however short the list is. An empty list gets no marks and a null tail.
void CEventList::reindex() {
    if (!index) index = new Index;
    index->chunks.clear();
    int64_t t = 0;
    int n = 0;
    CEventNode* last = nullptr;
    for (CEventNode* p = first; p; p = p->next) {
        t += p->delta;
        last = p;
        if (++n % kMarkSpacing == 0) appendMark(Mark{p, t});
    }
    index->tail = last;
    index->tailTime = t;
}

CEventNode* CEventList::seek(int32_t tick, int64_t* time) const {
    int64_t pt = 0;
    // The cast only lets both share locate; with grow false it changes nothing. The node after the
    // last one strictly before the tick is the first at or after it.
    CEventNode* prev = const_cast<CEventList*>(this)->locate(tick, true, &pt, false);
    CEventNode* n = prev ? prev->next : first;
    // At the end of the list the time is 0, which is also a valid time, so test the returned node.
    if (time) *time = n ? pt + n->delta : 0;
    return n;
}

CEventNode* CEventList::seek(int32_t tick, int64_t* time, CEventNode** previous, int64_t* previousTime) const {
    int64_t pt = 0;
    CEventNode* prev = const_cast<CEventList*>(this)->locate(tick, true, &pt, false);
    CEventNode* n = prev ? prev->next : first;
    if (time) *time = n ? pt + n->delta : 0;
    if (previous) *previous = prev;
    if (previousTime) *previousTime = prev ? pt : 0;
    return n;
}

// A node knows only its distance from the one before, so this adds up deltas from the head and its
// cost grows with the list. Unlike in seek, time must not be null.
bool CEventList::timeOf(const CEventNode* node, int64_t* time) const {
    int64_t t = 0;
    for (const CEventNode* p = first; p; p = p->next) {
        t += p->delta;
        if (p == node) {
            *time = t;
            return true;
        }
    }
    *time = -1;
    return false;
}
