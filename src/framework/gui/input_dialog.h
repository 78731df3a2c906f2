#pragma once
// The one-line text prompt.

#include "framework/gui/dialog.h"

class CEdit;

class CInputDialog : public CDialog {
public:
    // The text field starts with the initial text, all of it selected.
    CInputDialog(CWindow* owner, CStr title, CStr initialText);

    CStr getText();

    CEdit* edit;  // a child of the client panel
};
