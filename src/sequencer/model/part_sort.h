#pragma once
// The order of a lane's parts: by start tick, the longer part first among
// parts that start together, otherwise as they stood.

class CList;

// Sorts a list of CPart* in place (stored lengths).
void sortPartList(CList* parts);
// Whether the list already stands in that order.
bool partsInOrder(CList* parts);
