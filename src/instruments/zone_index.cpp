/*
 * Keeps a vector for finding a zone by number and a hash map for the way back; add() fills both,
 * so a number is a position in the vector.
 */
#include "zone_index.h"

#include "framework/base/list.h"
#include "sample_zone.h"

CZoneIndex::CZoneIndex(const CList& pool) {
    CListNode* n = nullptr;
    while (void* z = pool.next(n)) add(static_cast<CSampleZone*>(z));
}

void CZoneIndex::add(CSampleZone* zone) {
    if (zone) numbers.emplace(zone, static_cast<int>(zones.size()));
    zones.push_back(zone);
}

int CZoneIndex::indexOf(const CSampleZone* zone) const {
    auto it = numbers.find(zone);
    return it == numbers.end() ? -1 : it->second;
}

CSampleZone* CZoneIndex::at(int i) const { return i >= 0 && i < count() ? zones[i] : nullptr; }
