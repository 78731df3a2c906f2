#pragma once
// Moved below the sequencer, whose part functions use it too.
#include "sequencer/edit/audio_event_geometry.h"
