// The toolkit tests' window helpers, shared by the song panels' tests.
#include "../../../framework/gui/win/gui_test_support.cpp"
