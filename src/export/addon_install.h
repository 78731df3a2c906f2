#pragma once
// Making the share add-on available before the share page opens: the
// installed one is bound, or, after the user agrees, the newest signed
// add-on package is downloaded and its library (with its signature file)
// copied into the add-ons folder.

class CWindow;
class CScloudAddon;

// True when the share page may go on (the caller binds the library itself
// when *binding is still null), false when the user declined. Sets or
// clears *binding (unbinding and deleting an old one before installing).
bool ensureScloudAddon(CWindow* owner, CScloudAddon** binding);
