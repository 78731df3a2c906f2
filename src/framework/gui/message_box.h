#pragma once
// The message window with a chosen set of buttons, and its wrapper.

#include "framework/gui/dialog.h"

class CMessageBox : public CDialog {
public:
    // buttons: bits of the result codes to offer (1 OK, 2 Cancel, 4 Yes,
    // 8 No); the buttons always read OK, Yes, No, Cancel from the left.
    CMessageBox(CWindow* owner, CStr title, CStr text, int buttons);

    // The whole text: the labels show it wrapped onto lines.
    CStr message;
};

// Runs a message box modally and returns the code of the way it closed:
// Return gives 1 and Escape 2 whatever buttons are shown.
int messageBox(CWindow* owner, CStr title, CStr text, int buttons);
