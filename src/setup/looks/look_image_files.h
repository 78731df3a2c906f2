#pragma once
// The images of a look as the looks editors change them: PNG files taken
// in, and images replaced or deleted with every element that shows them
// pointed elsewhere first.

#include <cstdint>

#include "framework/base/str.h"

class CLookElements;
class CLookImage;

// The width and height a PNG's header gives; false when the bytes do not
// begin as a PNG.
bool pngHeaderSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);

// A new look image of the PNG file (named after its lower-cased file name);
// none, with the message in *error, when it is no ".png" or cannot be read.
// Any size joins: the decoder's pixel bound decides what is drawn (a
// picture it refuses shows nothing).
CLookImage* loadLookImageFile(const CStr& path, CStr* error);

// Every element of the look whose fill image is `from` gets `to` (none
// clears it and leaves the fill kind); their cached fills are dropped.
void repointLookImage(CLookElements* look, CLookImage* from, CLookImage* to);
// The image leaves the list and is freed, after its elements were cleared.
void deleteLookImage(CLookElements* look, CLookImage* image);
// The replacement takes the old image's place in the list and on its
// elements; the old image is freed.
void replaceLookImage(CLookElements* look, CLookImage* old, CLookImage* replacement);
