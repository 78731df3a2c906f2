#include "event_list.h"

#include <algorithm>

CEventList::~CEventList() { delete index; }

void CEventList::setHead(CEventNode* node) {
    first = node;
    dropIndex();
}

void CEventList::dropIndex() {
    delete index;
    index = nullptr;
}

void CEventList::swap(CEventList& other) {
    std::swap(first, other.first);
    std::swap(index, other.index);
}

void CEventList::freeAll() {
    freeEventChain(first);
    first = nullptr;
    dropIndex();
}

namespace {
inline bool before(int64_t t, int64_t tick, bool strictly) { return strictly ? t < tick : t <= tick; }
}  // namespace

CEventNode* CEventList::locateConst(int64_t tick, bool strictly, int64_t* time) const {
    CEventNode* p = nullptr;
    int64_t pt = 0;
    if (index) {
        if (index->tail && before(index->tailTime, tick, strictly)) {
            *time = index->tailTime;
            return index->tail;
        }
        const std::vector<Mark>& m = index->marks;
        // The last mark before tick: marks are in list order, so in time order.
        auto it = strictly ? std::lower_bound(m.begin(), m.end(), tick,
                                              [](const Mark& a, int64_t t) { return a.time < t; })
                           : std::upper_bound(m.begin(), m.end(), tick,
                                              [](int64_t t, const Mark& a) { return t < a.time; });
        if (it != m.begin()) {
            --it;
            p = it->node;
            pt = it->time;
        }
    }
    if (!p) {
        if (!first || !before(first->delta, tick, strictly)) return nullptr;
        p = first;
        pt = first->delta;
    }
    while (p->next && before(pt + p->next->delta, tick, strictly)) {
        p = p->next;
        pt += p->delta;
    }
    *time = pt;
    return p;
}

CEventNode* CEventList::locate(int64_t tick, bool strictly, int64_t* time, bool grow) {
    if (!grow) return locateConst(tick, strictly, time);
    CEventNode* p = nullptr;
    int64_t pt = 0;
    size_t at = 0;  // where marks found on this walk go
    if (index) {
        if (index->tail && before(index->tailTime, tick, strictly)) {
            *time = index->tailTime;
            return index->tail;
        }
        std::vector<Mark>& m = index->marks;
        auto it = strictly ? std::lower_bound(m.begin(), m.end(), tick,
                                              [](const Mark& a, int64_t t) { return a.time < t; })
                           : std::upper_bound(m.begin(), m.end(), tick,
                                              [](int64_t t, const Mark& a) { return t < a.time; });
        at = static_cast<size_t>(it - m.begin());
        if (it != m.begin()) {
            p = (it - 1)->node;
            pt = (it - 1)->time;
        }
    }
    if (!p) {
        if (!first || !before(first->delta, tick, strictly)) return nullptr;
        p = first;
        pt = first->delta;
    }
    int steps = 0;
    std::vector<Mark>* found = index ? &index->found : nullptr;
    std::vector<Mark> local;
    if (!found) found = &local;
    found->clear();
    while (p->next && before(pt + p->next->delta, tick, strictly)) {
        p = p->next;
        pt += p->delta;
        if (++steps % kMarkSpacing == 0) found->push_back(Mark{p, pt});
    }
    if (steps > 2 * kMarkSpacing) {
        // A long walk: mark it so the next one is short.
        if (!index) {
            index = new Index;
            index->marks = *found;
        } else {
            index->marks.insert(index->marks.begin() + static_cast<std::ptrdiff_t>(at), found->begin(), found->end());
        }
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
        if (first) first->delta = static_cast<int32_t>(first->delta - static_cast<int64_t>(tick));
        first = node;
        if (index && !node->next) {
            index->tail = node;
            index->tailTime = tick;
        }
        return;
    }
    int32_t d = static_cast<int32_t>(tick - pt);
    node->delta = d;
    node->next = prev->next;
    if (node->next) node->next->delta -= d;
    prev->next = node;
    if (index && index->tail == prev) {
        index->tail = node;
        index->tailTime = tick;
    }
}

void CEventList::dropMark(const CEventNode* node, int64_t time) {
    if (!index) return;
    std::vector<Mark>& m = index->marks;
    auto it = std::lower_bound(m.begin(), m.end(), time, [](const Mark& a, int64_t t) { return a.time < t; });
    for (; it != m.end() && it->time == time; ++it) {
        if (it->node == node) {
            m.erase(it);
            return;
        }
    }
}

bool CEventList::unlink(CEventNode* node, int32_t tick) {
    if (!node || !first) return false;
    CEventNode* prev = nullptr;
    if (first != node) {
        int64_t pt = 0;
        // The last node before tick, then along the nodes of that time.
        prev = locate(tick, true, &pt, false);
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
    if (node->next) node->next->delta += node->delta;
    if (prev) prev->next = node->next;
    else first = node->next;
    if (index && index->tail == node) {
        index->tail = prev;
        index->tailTime = prev ? tick - node->delta : 0;
    }
    node->next = nullptr;
    return true;
}

int CEventList::removeSelected() {
    int removed = 0;
    if (index) {
        index->marks.clear();
        index->tail = nullptr;
    }
    CEventNode* prev = nullptr;
    CEventNode* p = first;
    int64_t t = 0;
    int kept = 0;
    while (p) {
        CEventNode* next = p->next;
        if (p->flags & kEventSelected) {
            if (next) next->delta += p->delta;
            if (prev) prev->next = next;
            else first = next;
            freeEventNode(p);
            removed++;
        } else {
            t += p->delta;
            prev = p;
            if (index && ++kept % kMarkSpacing == 0) index->marks.push_back(Mark{p, t});
        }
        p = next;
    }
    if (index) {
        index->tail = prev;
        index->tailTime = t;
    }
    return removed;
}

void CEventList::reindex() {
    if (!index) index = new Index;
    index->marks.clear();
    index->tail = nullptr;
    int64_t t = 0;
    int n = 0;
    CEventNode* last = nullptr;
    for (CEventNode* p = first; p; p = p->next) {
        t += p->delta;
        last = p;
        if (++n % kMarkSpacing == 0) index->marks.push_back(Mark{p, t});
    }
    index->tail = last;
    index->tailTime = t;
}

CEventNode* CEventList::seek(int32_t tick, int64_t* time) const {
    int64_t pt = 0;
    CEventNode* prev = locateConst(tick, true, &pt);
    CEventNode* n = prev ? prev->next : first;
    if (time) *time = n ? pt + n->delta : 0;
    return n;
}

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
