#pragma once
// A fixed-capacity array of int32: appends while not full, or keeps itself
// ascending without duplicates.

#include <cstdint>

class CIntArray {
public:
    explicit CIntArray(int32_t n = 0);
    ~CIntArray();
    CIntArray(const CIntArray&) = delete;
    CIntArray& operator=(const CIntArray&) = delete;

    // Frees the values and makes room for n (at least 0); count 0.
    void resize(int32_t n);
    // Frees the values; capacity and count 0.
    void clear();
    // Empties the array, keeping its room.
    void reset() { count = 0; }
    // Stores v at the end; nothing when full.
    void append(int32_t v);
    // Inserts v before the first greater value; nothing when full or when
    // v is present.
    void insertSorted(int32_t v);
    bool contains(int32_t v) const;
    int32_t operator[](int32_t i) const { return data[i]; }

    int32_t* data;
    int32_t capacity;
    int32_t count;
};
