/*
 * Sets the replaceable webMessageBox pointer to the framework's messageBox at start.
 */
#include "export/web_messages.h"

#include "framework/gui/message_box.h"

int (*webMessageBox)(CWindow* owner, CStr title, CStr text, int buttons) = &messageBox;
