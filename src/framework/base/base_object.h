#pragma once
// The named root of nearly every class. kind codes: 0 send, 1 component or
// control, 2 part or panel, 3 tree view, 4 cable or window, 8 MIDI buffer,
// 16 audio pin or output channel. type is the sub-kind, flags belong to
// the subclasses.

#include <cstdint>

#include "str.h"

class CBase {
public:
    CBase() : kind(0), type(0), flags(0) {}
    virtual ~CBase() {}
    virtual CStr getName() { return name; }
    virtual void setName(CStr n) { name = n; }

    CStr name;
    int32_t kind;
    int32_t type;
    int32_t flags;
};

// The typed view of a sender or list item that already is that object.
template <typename T>
inline T* identityCast(T* p) { return p; }
