#pragma once
// Edits of a part's events are made on a copy that the undo step exchanges
// for the part's events when it is applied (between blocks, at commit). A
// copy holds the edits of every step committed before it.

class CPart;

// A copy of the part's alias source (events and automation lists), for a
// step to exchange with its events.
CPart* copyForStep(CPart* part);
