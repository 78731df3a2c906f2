#pragma once
// The toolkit's key codes: a character is its own code, special keys are
// negative. Modifier bits go with them: 16 Shift, 32 Ctrl, 64 Alt.

#include <cstdint>

enum {
    keyHome = -1, keyLeft = -2, keyUp = -3, keyRight = -4, keyDown = -5, keyEnd = -6,
    keyDelete = -7, keyBackspace = -8, keyReturn = -9, keyTab = -10, keyEscape = -11,
    keyPageUp = -12, keyPageDown = -13, keyInsert = -14,
    keyF1 = -15, keyF4 = -18, keyF11 = -25, keyF12 = -26,
    keyMultiply = -27, keyApps = -28,
};

enum {
    modShift = 16,
    modCtrl = 32,
    modAlt = 64,
};

// The code of a special virtual key, 0 for any other key.
int32_t specialKeyCode(int32_t virtualKey);
// The code of a character the keyboard layout produced (0 = none):
// backspace and tab become their special codes.
int32_t characterKeyCode(int32_t character);
