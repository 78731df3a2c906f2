#pragma once
// Comparing what a test captured with a picture of what should be there,
// drawn independently from the parts the widget is made of.

#include <string>

#include "framework/base/geometry.h"
#include "framework/gui/bitmap.h"

// "" when every pixel of r is the same in both 32-bit bitmaps; else how many
// differ, and the first of them with both colours.
std::string regionDifference(const CBitmap& got, const CBitmap& want, CRect r);
