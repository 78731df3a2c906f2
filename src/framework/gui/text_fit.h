#pragma once
// A text cut to a width: the whole text when it fits, else the longest
// start of it followed by "..." that fits (just "..." or nothing when even
// that is too wide). Pure: the caller measures (a canvas's text width).

#include <functional>

#include "framework/base/str.h"

CStr fitTextToWidth(const CStr& text, int width, const std::function<int(const CStr&)>& measure);
