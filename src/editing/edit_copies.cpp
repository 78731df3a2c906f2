/*
 * Clones the root part even when given an alias; null gives null.
 */
#include "editing/edit_copies.h"

#include "engine/comp.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/part.h"

CPart* copyForStep(CPart* part) { return part ? part->rootPart()->clone(false) : nullptr; }
