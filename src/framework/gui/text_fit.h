#pragma once
// A text cut to a width: the whole text when it fits, else the longest
// start of it followed by "..." that fits (just "..." or nothing when even
// that is too wide). Pure: the caller measures (a canvas's text width).

#include <functional>
#include <vector>

#include "framework/base/str.h"

CStr fitTextToWidth(const CStr& text, int width, const std::function<int(const CStr&)>& measure);

// A text broken into lines no wider than width: at its own line breaks,
// then between words; a word wider than a line (a long path) breaks after
// its last path separator ("\\" or "/") that fits, else between characters.
// At most maxLines lines (0: no limit); when more would follow, the last
// line ends with "..." to show that the text goes on.
std::vector<CStr> wrapTextToWidth(const CStr& text, int width, const std::function<int(const CStr&)>& measure,
                                  int maxLines = 0);
