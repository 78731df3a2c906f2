#pragma once
// What the looks editor offers for an element, from its editing flags: the
// entries of the fill list and how its positions map to fill kinds, the
// gradient directions, and the element tree of the Looks page.

#include <cstdint>

#include "framework/base/str_list.h"

// The fill list: only "Solid" with lookSolidOnly; else "None" (with
// lookOffersNone), "Solid", "Texture", and "Image" with lookOffersImage.
void lookFillEntries(int32_t flags, CStrList* entries);
// The list position showing a fill kind (a kind the list lacks shows at 0),
// and the fill kind a chosen position gives.
int lookFillPosition(int32_t flags, int32_t fillKind);
int32_t lookFillKindAt(int32_t flags, int position);

// "Left", "Top", "Horz", "Vert" for the directions 2, 4, 2048, 4096; any
// other direction shows at position 0 ("Left").
constexpr int kLookDirectionCount = 4;
extern const char* const kLookDirectionNames[kLookDirectionCount];
extern const int32_t kLookDirections[kLookDirectionCount];
int lookDirectionPosition(int32_t direction);

// The glossy effect (0..1) as the slider's percent, rounded to the nearest.
int lookEffectPercent(float effect);

// One node of the Looks page's element tree, in order: its depth (0 top
// level), its text and the registered name of the element it edits (null
// for a group).
struct CLookTreeEntry {
    int depth;
    const char* text;
    const char* element;
};
const CLookTreeEntry* lookTreeEntries(int* count);
