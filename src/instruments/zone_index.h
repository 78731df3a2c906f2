#pragma once
// The sample pool as the synthesizer's blocks number it: entry i is the
// i-th "smp" block. Writers look a zone's number up; readers look a number's
// zone up (an entry whose block could not be read holds null).

#include <unordered_map>
#include <vector>

class CList;
class CSampleZone;

class CZoneIndex {
public:
    CZoneIndex() {}
    // The pool's zones in list order.
    explicit CZoneIndex(const CList& pool);

    // Appends an entry (null for one that could not be read); a zone held
    // twice keeps the number of its first entry.
    void add(CSampleZone* zone);
    // The zone's first number, or -1.
    int indexOf(const CSampleZone* zone) const;
    // The zone numbered i, or null.
    CSampleZone* at(int i) const;
    int count() const { return static_cast<int>(zones.size()); }

private:
    std::vector<CSampleZone*> zones;
    std::unordered_map<const CSampleZone*, int> numbers;
};
