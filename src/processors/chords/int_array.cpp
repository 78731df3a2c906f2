/*
 * Holds int32 values in one heap block whose size only resize changes; a full array ignores
 * further values.
 */
#include "int_array.h"

CIntArray::CIntArray(int32_t n) : data(nullptr), capacity(0), count(0) { resize(n); }

CIntArray::~CIntArray() { delete[] data; }

void CIntArray::resize(int32_t n) {
    delete[] data;
    data = nullptr;
    capacity = n > 0 ? n : 0;
    count = 0;
    if (capacity > 0) data = new int32_t[capacity];
}

void CIntArray::clear() { resize(0); }

void CIntArray::append(int32_t v) {
    if (count < capacity) data[count++] = v;
}

bool CIntArray::contains(int32_t v) const {
    for (int32_t i = 0; i < count; i++) {
        if (data[i] == v) return true;
    }
    return false;
}

void CIntArray::insertSorted(int32_t v) {
    if (count >= capacity) return;
    int32_t i = 0;
    while (i < count && data[i] < v) i++;
    if (i < count && data[i] == v) return;
    // Moves values up from the end so none is overwritten: 5 into {3, 7} shifts 7 first, giving
    // {3, 5, 7}.
    for (int32_t j = count; j > i; j--) data[j] = data[j - 1];
    data[i] = v;
    count++;
}
