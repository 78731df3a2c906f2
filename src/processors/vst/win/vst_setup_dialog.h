#pragma once
// The modal "VST plugin setup" window: the list of plug-in folders (the
// settings section "VSTFolders") with "Add" and "Del".

#include "framework/gui/dialog.h"

class CListBox;

class CVstSetupDialog : public CDialog {
public:
    explicit CVstSetupDialog(CWindow* owner);

    // "Add": a folder chooser; the chosen folder goes into the section.
    void addFolder(CControl* sender);
    // "Del": the selected folder's lines leave the section.
    void removeFolder(CControl* sender);
    // The list shows the section's folders, each line once.
    void fillList();

    CListBox* list;
    // The folder chooser, while it runs (tests drive it).
    class CFileWindow* chooser = nullptr;
};
