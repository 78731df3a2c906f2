// A library that the import stand-in of the share add-on takes its one
// import from, shipped beside it: the add-on's loader must never take it
// from there.
#define SCLOUD_BESIDE_EXPORT extern "C" __declspec(dllexport)

SCLOUD_BESIDE_EXPORT int scBesideValue() { return 1; }
