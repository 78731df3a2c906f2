// The toolkit tests' window helpers, shared by the setup dialog's tests.
#include "../../framework/gui/win/gui_test_support.cpp"
