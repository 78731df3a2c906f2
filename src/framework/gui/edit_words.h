#pragma once
// The word steps of the text field. A caret is the index of the character
// left of it: -1 before the first character, length - 1 after the last.

// A space or a backslash (so a path steps by its components).
bool isWordBreak(char c);
// Ctrl+Left and Ctrl+Backspace: the caret just after the nearest word break
// before the caret that has a non-break character to its right, else -1.
int previousWordStart(const char* text, int length, int caret);
// Ctrl+Right: the caret just before the first non-space character that
// follows a space after the caret, else the end of the text.
int nextWordStart(const char* text, int length, int caret);
