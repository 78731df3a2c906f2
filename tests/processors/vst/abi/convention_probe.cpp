// Compiled only to assembly by check_i686_convention.sh: how the host calls
// a plug-in's entry point, dispatcher and processing functions.
#include "processors/vst/vst_interface.h"

extern "C" intptr_t probeCallDispatcher(AEffect* e) { return e->dispatcher(e, effOpen, 1, 2, nullptr, 0.5f) + 1; }

extern "C" int probeCallProcess(AEffect* e, float** in, float** out) {
    e->processReplacing(e, in, out, 64);
    return e->numInputs;
}

extern "C" int probeCallSetParameter(AEffect* e) {
    e->setParameter(e, 1, 0.5f);
    return e->numParams;
}

extern "C" AEffect* probeCallEntry(VstEntryProc entry, audioMasterCallback host) {
    AEffect* e = entry(host);
    return e ? e + 1 : e;
}
