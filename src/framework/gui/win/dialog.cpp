/*
 * Runs a modal dialog and reports whether it ended with OK or Yes. Buttons carry their result code
 * in tag, and both they and the Return and Escape keys end in closeWithResult, which stores the
 * code that runModal reads once showModal returns.
 */
#include "framework/gui/dialog.h"

#include "framework/gui/button.h"
#include "framework/gui/key_codes.h"

const char* const textOk = "OK";
const char* const textCancel = "Cancel";

namespace {
const int kDialogX = 200, kDialogY = 200, kDialogWidth = 200, kDialogHeight = 120;
const int kDialogButtonWidth = 48;
}  // namespace

CDialog::CDialog(CWindow* owner, CStr title, int32_t f)
    : CWindow(owner ? owner->app : nullptr, owner, f, title, kDialogX, kDialogY, kDialogWidth, kDialogHeight) {
    onWindowKey = new CKeyDelegate(this, &CDialog::dialogKey);
}

bool CDialog::runModal() {
    // Set first, so a dialog closed without a result code counts as cancelled.
    result = resultCancel;
    showModal();
    return result == resultOk || result == resultYes;
}

void CDialog::closeWithResult(int code) {
    result = code;
    close();
}

void CDialog::close() {
    if (canClose()) CWindow::close();
}

void CDialog::onButton(CControl* sender) { closeWithResult(sender->tag); }

bool CDialog::dialogKey(CControl* sender, int* key, int modifiers) {
    // With controlsFirst set and a control focused, Return and Escape are reported as unused here
    // instead of closing the dialog.
    bool controlHasKeys = controlsFirst && focused;
    if (*key == keyReturn && !ignoreReturn) {
        if (controlHasKeys) return false;
        closeWithResult(resultOk);
        return true;
    }
    if (*key == keyEscape) {
        if (controlHasKeys) return false;
        closeWithResult(resultCancel);
        return true;
    }
    return false;
}

CControl* addDialogButton(CDialog* dialog, CStr caption, int code, int bx, int by) {
    CButton* b = new CButton(dialog);
    b->caption = caption;
    b->name = caption;
    // onButton reads the code back from tag.
    b->tag = code;
    b->setBounds(bx, by, kDialogButtonWidth, buttonHeight);
    b->onChange = new CDelegate(dialog, &CDialog::onButton);
    dialog->addChild(b);
    return b;
}
