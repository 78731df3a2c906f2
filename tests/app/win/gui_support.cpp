// The toolkit tests' window helpers, shared by the main window's tests.
#include "../../framework/gui/win/gui_test_support.cpp"
