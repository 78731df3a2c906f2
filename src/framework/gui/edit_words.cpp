/*
 * Finds word steps by scanning outwards from the caret, leaving the text unchanged.
 */
#include "framework/gui/edit_words.h"

bool isWordBreak(char c) { return c == ' ' || c == '\\'; }

int previousWordStart(const char* text, int length, int caret) {
    // A caret past the end starts at the last character; empty text gives -1.
    int i = caret < length - 1 ? caret : length - 1;
    bool seenWord = false;
    for (; i >= 0; --i) {
        if (!isWordBreak(text[i])) seenWord = true;
        else if (seenWord) return i;
    }
    return -1;
}

int nextWordStart(const char* text, int length, int caret) {
    bool seenSpace = false;
    // In "ab cd" from -1, the c at 3 gives 2.
    for (int i = caret + 1; i < length; ++i) {
        if (text[i] == ' ') seenSpace = true;
        else if (seenSpace) return i - 1;
    }
    return length - 1;
}
