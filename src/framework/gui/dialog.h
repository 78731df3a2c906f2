#pragma once
// The base of every dialog window: a window run modally that closes with a
// result code. Return and Escape are mapped to codes by the dialog's own key
// handler, before the focused control sees them.

#include <cstdint>

#include "framework/gui/window.h"

// Result codes, one set of bits for all dialogs.
enum {
    resultOk = 1,      // also Return
    resultCancel = 2,  // also Escape and every other way of closing
    resultYes = 4,
    resultNo = 8,
};

// The shared words of every "OK" and "Cancel" button.
extern const char* const textOk;
extern const char* const textCancel;

class CDialog : public CWindow {
public:
    // Every caller passes caption bar + centred (12). The owner gives the
    // application object.
    CDialog(CWindow* owner, CStr title, int32_t flags);

    // Runs the dialog modally from result 2; true for OK and Yes.
    bool runModal();
    void closeWithResult(int code);
    // Hides the dialog only when canClose agrees.
    void close() override;
    // onChange of the dialog's buttons: their tag is the result.
    void onButton(CControl* sender);

    virtual bool dialogKey(CControl* sender, int* key, int modifiers);
    virtual bool canClose() { return true; }

    bool controlsFirst = false;  // a focused control keeps Return and Escape
    bool ignoreReturn = false;
    int32_t result = resultCancel;
};

// A dialog button: the result code in its tag, onButton as its handler.
CControl* addDialogButton(CDialog* dialog, CStr caption, int code, int x, int y);
