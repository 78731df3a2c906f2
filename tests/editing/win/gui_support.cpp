// The toolkit tests' window helpers, shared by the editors' window tests.
#include "../../framework/gui/win/gui_test_support.cpp"
