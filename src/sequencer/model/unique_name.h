#pragma once
// Names for new arrangement variants: "Mix 1", "Mix 2" ...

#include <cstdint>

#include "framework/base/str.h"

class CComp;

// base followed by the first number from first on that no program of the
// owner has as its name (case-sensitive). A number is always appended.
CStr makeUniqueName(const CStr& base, CComp* owner, int32_t first);
