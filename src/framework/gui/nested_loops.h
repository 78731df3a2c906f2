#pragma once
// Menus and modal dialogs run message loops of their own, nested in the
// handler that opened them, and tick the timers there: the views' idles and
// the project's idle run while that handler waits. Code that frees what
// such a handler may still hold (the undo steps a new step drops) asks
// here and puts the freeing off until no such loop runs.

class CNestedLoopScope {
public:
    CNestedLoopScope();
    ~CNestedLoopScope();
    CNestedLoopScope(const CNestedLoopScope&) = delete;
    CNestedLoopScope& operator=(const CNestedLoopScope&) = delete;
};

// The menu and dialog loops running now.
int nestedLoopDepth();
