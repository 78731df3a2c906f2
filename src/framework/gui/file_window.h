#pragma once
// The program's own open and save windows: a strip of path segments, a name
// field with OK and Cancel, a folder tree and a file list. Callers set the
// public fields, run it with runModal and read getPath or getFolder.

#include "framework/gui/dialog.h"

class CEdit;
class CFileItem;
class CFileList;
class CFolderTree;
class CPathBar;
class CSizeGrip;
class CSplitter;

class CFileWindow : public CDialog {
public:
    CFileWindow(CWindow* owner, CStr title);
    ~CFileWindow() override;

    void resize() override;
    void show(bool activate) override;
    void close() override;
    bool dialogKey(CControl* sender, int* key, int modifiers) override;
    bool canClose() override;

    void setFilter(CStr text);
    // Shows the folder (nothing when it is not one); rebuild renews the strip.
    void fillList(CStr folder, bool rebuild);
    void setPath(CStr path, bool openFolder);
    CStr getPath();
    CStr getFolder() { return folder; }

    void onNameChange(CControl* sender);
    void onListSelect(CControl* item);
    void onListActivate(CControl* item);
    void onTreeSelect(CControl* sender);
    void onNewFolder(CControl* sender);
    void onSegmentUp(CControl* item, int x, int y, int buttons);

    int32_t saveMode = 0;  // bit 0: ask before replacing a file
    CStr filter;
    CStr folder;
    CFolderTree* tree;
    CFileList* list;
    CEdit* nameField;
    CSplitter* splitter;
    CSizeGrip* sizeGrip;
    CPathBar* pathBar;
    CStr iniPath;  // "" keeps the geometry out of the settings file
    bool showFiles = true;  // false: a folder chooser
    bool mustExist = true;
    bool mustBeEmpty = false;

private:
    bool openTypedFolder(const CStr& typed);
    void markCurrentSegments();
    void rebuildStrip();
};

class CSaveFileWindow : public CFileWindow {
public:
    CSaveFileWindow(CWindow* owner, CStr title);
    bool canClose() override;
};

// Asks for a name and makes that folder inside parent; its path, or "" when
// cancelled or not made.
CStr createFolderDialog(CWindow* owner, CStr parent, CStr title, CStr initialName);
