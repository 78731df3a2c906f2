// The toolkit tests' window helpers, shared by the export tests.
#include "../../framework/gui/win/gui_test_support.cpp"
