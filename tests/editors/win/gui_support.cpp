// The toolkit tests' window helpers, shared by the part editor window's tests.
#include "../../framework/gui/win/gui_test_support.cpp"
