#pragma once
// Stepping the part selection of a lane with the keyboard: to the part
// before the first selected one or after the run of selected parts.

class CLane;
class CPart;

// The part before the first selected one becomes selected (unless
// extending, the parts from the found one on are deselected); with none
// selected the last part is. Returns the newly selected part; null when
// the first selected part is the lane's first (which, unless extending,
// leaves none selected).
CPart* selectPreviousPart(CLane* lane, bool extend);
// The first part after the run of selected parts that starts at the first
// selected one becomes selected (unless extending, the run is deselected);
// with none selected the first part is. Returns it; null when the run
// reaches the end of the lane (which, unless extending, leaves none
// selected).
CPart* selectNextPart(CLane* lane, bool extend);
