#pragma once
// The Modular page's cable edits, each one undo step of the project:
// joining or separating two pins ("Connection", the end of a cable drag)
// and removing every cable of a pin ("Delete", a right click on it).
// GUI thread.

class CBase;
class CProject;

// a and b in either order (an output and an input of the same signal
// kind): a cable from the output to the input is made, or removed when
// there is one. Nothing, and no step, when a pin is missing, is no longer
// in the project's top level or the two do not fit together.
void connectPins(CProject* project, CBase* a, CBase* b);
// Every cable into the root or one of its children whose source or target
// is the pin goes, in one step. Nothing for a pin outside the top level.
void removeConnections(CProject* project, CBase* pin);
