#pragma once
// A reference to one parameter of a component: the items of a component's
// paramRefs (the knobs its MIDI In panel shows), owned by that component.

#include <cstdint>

#include "engine/comp.h"

class CParamRef : public CBase {
public:
    CParamRef(CComp* comp = nullptr, int32_t index = 0) : comp(comp), index(index) {}

    // The parameter's value, 0.0 without a component.
    float value() const { return comp ? comp->getParam(index) : 0.0f; }
    // The parameter's name, "param" without a component.
    CStr paramName() const { return comp ? comp->paramName(index) : CStr("param"); }

    CComp* comp;
    int32_t index;
};
