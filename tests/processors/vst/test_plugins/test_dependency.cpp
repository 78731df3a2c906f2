// A library that a test plug-in imports, shipped beside the plug-in in the
// plug-in's own folder as many plug-ins ship theirs: the host must let the
// system find it there.
extern "C" __declspec(dllexport) float tonavoqTestDependencyGain() { return 0.5f; }
