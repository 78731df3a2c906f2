// The native builds have no loop library.
#include "sequencer/files/rex_library.h"


bool loadRexLibrary(const CStr&, CRexApi*) { return false; }

void releaseRexLibrary(CRexApi* api) {
    if (api) *api = CRexApi();
}
