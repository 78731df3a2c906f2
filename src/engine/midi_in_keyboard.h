#pragma once
// The geometry of the MIDI In editor's on-screen keyboard: 75 white keys of
// 32 pixels cover notes 0..127; black keys are 23 pixels wide and reach
// down 0.625 of the height.

constexpr int kKeyboardWhiteWidth = 32;
constexpr int kKeyboardBlackWidth = kKeyboardWhiteWidth - 9;
constexpr int kKeyboardWhiteKeys = 75;
constexpr int kKeyboardStartScroll = 672;  // three octaves

inline int keyboardBlackDepth(int height) { return height * 5 / 8; }
// The note under (x, y): x counted from the keyboard's first key (the
// scroll offset added), y from its top; 0..127.
int keyboardNoteAt(int x, int y, int height);
// The note of white key k, and whether a black key follows it.
int keyboardWhiteNote(int k);
bool keyboardHasBlackAfter(int k);
