// GUI thread: chord set files (".qvh"): "prog" blocks without a header.
#include "chord.h"
#include "chord_commands.h"

bool CChord::loadSet(const CStr& path) { return loadChordSet(this, path) > 0; }

bool CChord::saveSet(const CStr& path) { return saveChordSet(this, path) == 0; }
