#pragma once
// Moved below the sequencer, whose part functions use it too.
#include "sequencer/edit/edit_math.h"
