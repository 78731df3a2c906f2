#pragma once
// The "Playlist" tool window: the filemaps in a drop-down (whose left square
// opens the New/Delete menu), Add, Remove, Up and Down, and the current
// filemap's projects; a double-click marks the row's project to be opened,
// which the main window's idle does (fileMapperIdle). Files dropped on it
// that are projects join the list.

#include "framework/gui/window.h"

class CComboBox;
class CFileMap;
class CListBox;
class CProject;

// The window's width: room for every button (Down ends at 284).
constexpr int kFileMapperWidth = 292;
constexpr int kFileMapperHeight = 360;

class CFileMapperWindow : public CWindow {
public:
    CFileMapperWindow(CStr caption, CFileMap* map, CWindow* owner, CProject* project);
    ~CFileMapperWindow() override;

    void show(bool activate) override;
    void close() override;

    void rebuild();
    // The list's selected row follows the map's selected entry.
    void showSelection();

    void onFileMapChosen(CControl* combo);
    void onFileMapMenu(CControl* combo);
    void onMenuItem(CControl* item);
    void onAdd(CControl* button);
    void onRemove(CControl* button);
    void onUp(CControl* button);
    void onDown(CControl* button);
    void onRowSelected(CControl* list);
    void onRowDoubleClick(CControl* list);
    void onFilesDropped(CControl* sender, int x, int y, int modifiers);
    void paintArrowButton(CControl* button, CCanvas* canvas, CRect r);
    void newFileMap();
    void deleteFileMap();
    // The current file is no filemap: says so and is true (the edit stops).
    bool refuseForeignFile();

    CFileMap* map;
    CProject* project;
    CComboBox* fileMapBox = nullptr;
    CListBox* projectList = nullptr;
    CStr hiddenText;  // kept, never shown

    // The questions the window asks; tests answer them.
    static CStr (*askProjectPath)(CWindow* owner);
    static CStr (*askFileMapName)(CWindow* owner, bool* ok);
    static int (*askMessage)(CWindow* owner, CStr title, CStr text, int buttons);
};

// GUI idle of the main window: keeps program changes to the shown window,
// applies the one that arrived (its row is selected) and hands over the
// project to open: "" when there is none, a request is pending, it is the
// current project or its file is gone. What it hands over is taken, so a
// refused save question or a failed open is not asked again at every tick.
CStr fileMapperIdle(CProject* project, bool requestPending);
