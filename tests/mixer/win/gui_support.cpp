// The toolkit tests' window helpers, shared by the mixer's window tests.
#include "../../framework/gui/win/gui_test_support.cpp"
