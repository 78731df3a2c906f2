#pragma once
// The two places the toolkit meets the keyboard layout, as replaceable
// calls: the loops translate key messages into character messages
// (TranslateMessage), and a key that brought no character message is
// looked up without changing the layout's state (ToUnicode). Tests put in a
// layout of their own, with dead keys as the system keeps them.
// For Windows code only: the types are those of the system calls.

struct tagMSG;

extern int(__stdcall* translateKeyMessage)(const tagMSG* msg);
extern int(__stdcall* keyboardToUnicode)(unsigned virtualKey, unsigned scanCode, const unsigned char* keyState,
                                          wchar_t* out, int outSize, unsigned flags);

// ToUnicode's flag: the keyboard state (a pending dead key) stays as it was.
const unsigned keyboardKeepState = 4;
