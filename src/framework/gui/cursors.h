#pragma once
// The shared cursor table, loaded once at start-up and addressed 1..10:
// 1 arrow, 2 wait, 3/5 west-east, 4/6 north-south, 7/9 NE-SW, 8/10 NW-SE.

struct HICON__;

enum { cursorCount = 10 };

void loadCursors();
// The cursor of number n (1..10); the arrow for any other number.
HICON__* cursorHandle(int n);
