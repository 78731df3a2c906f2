/*
 * Translates the system's virtual keys and typed characters into the toolkit's key codes, with
 * special keys as negative numbers.
 */
#include "framework/gui/key_codes.h"

namespace {

// Virtual-key numbers of the system, fixed by its keyboard interface.
struct KeyEntry {
    int32_t virtualKey;
    int32_t code;
};

const KeyEntry kSpecialKeys[] = {
    {0x24, keyHome},   {0x25, keyLeft},      {0x26, keyUp},     {0x27, keyRight},
    {0x28, keyDown},   {0x23, keyEnd},       {0x2E, keyDelete}, {0x08, keyBackspace},
    {0x0D, keyReturn}, {0x09, keyTab},       {0x1B, keyEscape}, {0x21, keyPageUp},
    {0x22, keyPageDown}, {0x2D, keyInsert},  {0x6A, keyMultiply}, {0x5D, keyApps},
};

const int32_t kVirtualF1 = 0x70;

}  // namespace

int32_t specialKeyCode(int32_t vk) {
    // Function key codes count downwards: 0x74 is 4 past F1, so -15 - 4 gives -19.
    if (vk >= kVirtualF1 && vk < kVirtualF1 + 12) return keyF1 - (vk - kVirtualF1);
    for (const KeyEntry& e : kSpecialKeys)
        if (e.virtualKey == vk) return e.code;
    return 0;
}

// Other characters, 0 included, pass through unchanged.
int32_t characterKeyCode(int32_t ch) {
    if (ch == 8) return keyBackspace;
    if (ch == 9) return keyTab;
    return ch;
}
