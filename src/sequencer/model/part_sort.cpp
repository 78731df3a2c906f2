#include "part_sort.h"

#include <algorithm>
#include <vector>

#include "engine/list_items.h"
#include "framework/base/list.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"

bool partsInOrder(CList* parts) {
    const CPart* prev = nullptr;
    for (CPart* p : listItems<CPart>(*parts)) {
        if (prev && (prev->start > p->start || (prev->start == p->start && prev->length < p->length))) return false;
        prev = p;
    }
    return true;
}

void sortPartList(CList* parts) {
    if (!parts || parts->count < 2) return;
    std::vector<CPart*> v;
    v.reserve(static_cast<size_t>(parts->count));
    for (CPart* p : listItems<CPart>(*parts)) v.push_back(p);
    // A stable sort gives the order of the exchange sort the lanes were
    // always kept in, in n log n: a damaged song may hold many parts.
    std::stable_sort(v.begin(), v.end(), [](const CPart* a, const CPart* b) {
        if (a->start != b->start) return a->start < b->start;
        return a->length > b->length;
    });
    parts->clear();
    for (CPart* p : v) parts->add(p);
}

void CSequencer::sortLaneParts(CList* a, CList* b, bool all) {
    for (CProgram* program : listItems<CProgram>(programs))
        for (CLane* lane : listItems<CLane>(program->lanes))
            if (all || (a && &lane->parts == a) || (b && &lane->parts == b)) sortPartList(&lane->parts);
}
