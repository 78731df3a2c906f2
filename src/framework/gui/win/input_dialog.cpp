/*
 * Asks for one line of text; the caller runs the dialog modally and then reads getText while the
 * dialog object still exists.
 */
#include "framework/gui/input_dialog.h"

#include "framework/gui/edit.h"

namespace {
const int kFieldX = 8, kFieldY = 16, kFieldHeight = 20, kFieldMargin = 8;
const int kOkX = 48, kCancelX = 104, kButtonsY = 64;
}  // namespace

CInputDialog::CInputDialog(CWindow* owner, CStr title, CStr initialText)
    : CDialog(owner, title, windowCaption | windowCentre) {
    edit = new CEdit(this);
    edit->setBounds(kFieldX, kFieldY, 0, kFieldHeight);  // stretched at the first layout
    edit->setAnchors(anchorStretchX, kFieldMargin, 0);
    edit->text = initialText;
    addChild(edit);
    addDialogButton(this, textOk, resultOk, kOkX, kButtonsY);
    addDialogButton(this, textCancel, resultCancel, kCancelX, kButtonsY);
    // With the text selected and the field focused, typing replaces the initial text at once.
    edit->selectAll();
    setFocusedChild(edit);
}

CStr CInputDialog::getText() { return edit->text; }
