#pragma once
// The export dialog's share pages (connect, upload, done) and its "Share"
// button, hooked into the dialog at start-up.

#include "framework/base/str.h"

void registerSharePages();
// Opens the add-on's information page (the "About" link); tests replace it.
extern void (*shareOpenPage)(const CStr& address);
