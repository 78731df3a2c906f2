#include "event_moves.h"

#include <algorithm>
#include <cstring>

#include "engine/undo.h"
#include "part.h"

namespace {

// The bytes of a node's kind after the shared head (delta, flags, next):
// what an edit changes and the record exchanges.
size_t bodyEnd(int32_t partType) {
    switch (partType) {
    case kPartMidi: return sizeof(CMidiEvent);
    case kPartAudio: return sizeof(CAudioEvent);
    case kPartDrum: return sizeof(CDrumEvent);
    default: return sizeof(CEventNode);
    }
}

// A delta list built by appending nodes at non-decreasing ticks.
struct Chain {
    CEventNode* head = nullptr;
    CEventNode* tail = nullptr;
    int64_t last = 0;
    void append(CEventNode* n, int64_t tick) {
        n->delta = static_cast<int32_t>(tick - last);
        n->next = nullptr;
        if (tail)
            tail->next = n;
        else
            head = n;
        tail = n;
        last = tick;
    }
};

constexpr size_t kBodyMax = sizeof(CAudioEvent) > sizeof(CDrumEvent) ? sizeof(CAudioEvent) : sizeof(CDrumEvent);

}  // namespace

CEventNode* copyEventNode(int32_t partType, const CEventNode* from) {
    switch (partType) {
    case kPartMidi: return newMidiEvent(static_cast<const CMidiEvent*>(from));
    case kPartAudio: return newAudioEvent(static_cast<const CAudioEvent*>(from));
    case kPartDrum: return newDrumEvent(static_cast<const CDrumEvent*>(from));
    default: return nullptr;
    }
}

CEventMoves::CEventMoves(CPart* p) : part(p) {}

CEventMoves::~CEventMoves() {
    for (Record& r : records) freeEventNode(r.other);
}

void CEventMoves::add(CEventNode* node, int64_t from, int64_t to, CEventNode* changed) {
    if (!node || !changed) return;
    const size_t end = bodyEnd(part ? part->type : 0);
    const size_t head = sizeof(CEventNode);
    const bool same = end <= head || std::memcmp(reinterpret_cast<const char*>(node) + head,
                                                 reinterpret_cast<const char*>(changed) + head, end - head) == 0;
    if (from == to && same) {
        freeEventNode(changed);
        return;
    }
    records.push_back({node, changed, from, to, 0, static_cast<int32_t>(records.size())});
}

void CEventMoves::finish() {
    sortedNodes.clear();
    movedNodes.clear();
    forwardOrder.clear();
    backOrder.clear();
    moves = false;
    // Records come in list order: one walk counts the unmoved nodes ahead
    // of each moved one (its place among them, kept for both directions).
    size_t at = 0;
    int32_t unmoved = 0;
    for (CEventNode* n = part ? part->mainList().head() : nullptr; n && at < records.size(); n = n->next) {
        Record& r = records[at];
        if (n != r.node) {
            ++unmoved;
            continue;
        }
        ++at;
        if (r.from == r.to) {
            ++unmoved;
            continue;
        }
        r.before = unmoved;
        moves = true;
    }
    for (const Record& r : records) sortedNodes.push_back(r.node);
    std::sort(sortedNodes.begin(), sortedNodes.end());
    for (const Record& r : records)
        if (r.from != r.to) {
            movedNodes.push_back(r.node);
            forwardOrder.push_back(r.order);
            backOrder.push_back(r.order);
        }
    std::sort(movedNodes.begin(), movedNodes.end());
    // By target tick, equal ticks in list order (the order is a stable sort's).
    std::sort(forwardOrder.begin(), forwardOrder.end(), [&](int32_t a, int32_t b) {
        return records[a].to != records[b].to ? records[a].to < records[b].to : a < b;
    });
    std::sort(backOrder.begin(), backOrder.end(), [&](int32_t a, int32_t b) {
        return records[a].from != records[b].from ? records[a].from < records[b].from : a < b;
    });
}

bool CEventMoves::holds(const void* node) const {
    return std::binary_search(sortedNodes.begin(), sortedNodes.end(), static_cast<const CEventNode*>(node));
}

void CEventMoves::exchangeContents() {
    const size_t end = bodyEnd(part->type), head = sizeof(CEventNode);
    if (end <= head) return;
    char keep[kBodyMax];
    for (Record& r : records) {
        char* a = reinterpret_cast<char*>(r.node) + head;
        char* b = reinterpret_cast<char*>(r.other) + head;
        std::memcpy(keep, a, end - head);
        std::memcpy(a, b, end - head);
        std::memcpy(b, keep, end - head);
    }
}

// Moved nodes leave the list, the others keep their ticks and order; the
// moved ones go back in by target tick, ahead of an unmoved node of the same
// tick exactly when they were ahead of it before the edit.
void CEventMoves::relink(bool forward) {
    CEventList& list = part->mainList();
    // The unmoved nodes, chained among themselves (deltas between them).
    Chain kept;
    int64_t at = 0;
    for (CEventNode* n = list.head(); n;) {
        CEventNode* next = n->next;
        at += n->delta;
        if (!std::binary_search(movedNodes.begin(), movedNodes.end(), static_cast<const CEventNode*>(n)))
            kept.append(n, at);
        n = next;
    }
    const std::vector<int32_t>& order = forward ? forwardOrder : backOrder;
    size_t m = 0;
    Chain out;
    int64_t pos = 0;
    int32_t rank = 0;
    for (CEventNode* n = kept.head; n;) {
        CEventNode* next = n->next;
        pos += n->delta;
        while (m < order.size()) {
            const Record& r = records[order[m]];
            const int64_t t = forward ? r.to : r.from;
            if (t > pos || (t == pos && r.before > rank)) break;
            out.append(r.node, t);
            ++m;
        }
        out.append(n, pos);
        ++rank;
        n = next;
    }
    for (; m < order.size(); ++m) {
        const Record& r = records[order[m]];
        out.append(r.node, forward ? r.to : r.from);
    }
    list.setHead(out.head);
    list.reindex();
}

void CEventMoves::exchange() {
    if (!part) return;
    const bool forward = !applied;
    if (moves) relink(forward);
    exchangeContents();
    applied = forward;
}

CUndoChange* recordEventMoves(CUndoAction* step, CEventMoves* moves) {
    if (!moves) return nullptr;
    if (!step || !moves->part || moves->empty()) {
        delete moves;
        return nullptr;
    }
    moves->finish();
    CUndoChange* c = step->recordInsertAt(moves->part, nullptr, nullptr, -1);
    c->partner = moves;
    c->ownsPartner = 1;
    return c;
}
