/*
 * Runs a modal masked prompt on the owner and returns the typed access code.
 */
#include "export/access_code_prompt.h"

#include "framework/gui/edit.h"
#include "framework/gui/input_dialog.h"

CStr askAccessCode(CWindow* owner) {
    CInputDialog dialog(owner, CStr("Enter SoundCloud access code"), CStr());
    dialog.edit->masked = true;
    // A false runModal gives "", which ends the connect loop just as an empty entry does.
    CStr code = dialog.runModal() ? dialog.getText() : CStr();
    return code;
}
