/*
 * Runs the dialogs for opening a file, saving a file or picking a folder, with a folder tree and a
 * file list under a path strip and a name field. A change of folder goes through fillList, which
 * sets the shared folder, refills the list and marks the strip; getPath later combines that folder
 * with the typed name and the filter. The result code says how the dialog ended, and canClose can
 * still refuse an OK. With iniPath set, show restores the window's place and tree width and close
 * stores them, so iniPath has to be set before show.
 */
#include "framework/gui/file_window.h"

#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/divider.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_list.h"
#include "framework/gui/file_paths.h"
#include "framework/gui/folder_tree.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/message_box.h"
#include "framework/gui/path_bar.h"
#include "framework/gui/size_grip.h"
#include "framework/gui/splitter.h"

namespace {

const char* const kSection = "filewin";
const int kFieldY = 26, kFieldHeight = 18;
const int kPanesY = 48;
const int kTreeWidth = 160;
const int kSplitterWidth = 4;
const int kCursorWestEast = 5;
const int kDefaultPosition = 200, kDefaultSize = 480;

// The x of 0 is a placeholder, as the right anchor places the button by its margin. Cancel with
// margin 2 and width 40 ends 42 from the right edge, OK starts at 44 and ends at 84, and the name
// field stops at 86. A wider button needs all three margins changed.
CButton* addButton(CFileWindow* w, const char* caption, int code, int rightMargin) {
    CButton* b = new CButton(w);
    b->caption = caption;
    b->name = caption;
    // The tag carries the result code that belongs to this button.
    b->tag = code;
    b->setBounds(0, kFieldY, 40, kFieldHeight);
    b->setAnchors(anchorRight, rightMargin, 0);
    b->onChange = new CDelegate(static_cast<CDialog*>(w), &CDialog::onButton);
    w->addChild(b);
    return b;
}

}  // namespace

CFileWindow::CFileWindow(CWindow* owner, CStr title)
    : CDialog(owner, title, windowCaption | windowCentre | windowResizable) {
    pathBar = new CPathBar(this);
    pathBar->setBounds(0, 0, 0, 18);
    pathBar->setAnchors(anchorStretchX, 0, 0);
    addChild(pathBar);

    CDivider* divider = new CDivider(this);
    divider->orientation = dividerHorizontal;
    divider->setBounds(0, 20, 0, 4);
    divider->setAnchors(anchorStretchX, 0, 0);
    addChild(divider);

    CLabel* label = new CLabel(this);
    label->caption = "File:";
    label->alignment = textLeft;
    label->setBounds(0, kFieldY, 32, kFieldHeight);
    addChild(label);

    nameField = new CEdit(this);
    nameField->name = "name";
    nameField->setBounds(36, kFieldY, 0, kFieldHeight);
    nameField->setAnchors(anchorStretchX, 86, 0);
    nameField->tabStop = true;
    nameField->selectAllOnFocus = true;
    nameField->noNotifyOnLeave = true;  // only Return reports
    nameField->onChange = new CDelegate(this, &CFileWindow::onNameChange);
    addChild(nameField);

    addButton(this, textOk, resultOk, 44);
    addButton(this, textCancel, resultCancel, 2);

    tree = new CFolderTree(this);
    tree->name = "tree";
    tree->setBounds(0, kPanesY, kTreeWidth, 0);
    tree->setAnchors(anchorStretchY, 0, 0);
    tree->tabStop = true;
    tree->onChange = new CDelegate(this, &CFileWindow::onTreeSelect);
    addChild(tree);

    splitter = new CSplitter(this);
    splitter->setBounds(kTreeWidth, kPanesY, kSplitterWidth, 0);
    splitter->setAnchors(anchorStretchY, 0, 0);
    splitter->target = tree;
    splitter->cursor = kCursorWestEast;
    addChild(splitter);

    list = new CFileList(this, this);
    list->name = "list";
    list->setBounds(kTreeWidth + kSplitterWidth, kPanesY, 0, 0);
    list->setAnchors(anchorStretch, 0, 0);
    list->tabStop = true;
    list->onChange = new CDelegate(this, &CFileWindow::onListSelect);
    list->onActivate = new CDelegate(this, &CFileWindow::onListActivate);
    addChild(list);

    sizeGrip = new CSizeGrip(this);
    sizeGrip->setBounds(0, 0, 16, 16);
    sizeGrip->setAnchors(anchorRight | anchorBottom, 0, 0);
    addChild(sizeGrip);

    // The two lists run in parallel: a name is the node's caption, the path at the same index goes
    // into dataText. Both onTreeSelect and CFolderTree read the folder from dataText, not from the
    // caption.
    CStrList names, paths;
    listRoots(&names, &paths);
    for (int i = 0; i < names.count(); ++i) tree->root->addChild(names.getAt(i))->dataText = paths.getAt(i);

    // Half the screen is the size used without an ini file; show replaces it when iniPath is set.
    setSize(screenWidth() / 2, screenHeight() / 2);
}

CFileWindow::~CFileWindow() {}

CSaveFileWindow::CSaveFileWindow(CWindow* owner, CStr title) : CFileWindow(owner, title) { saveMode = 1; }

// The text is kept twice: the window's copy serves getPath and the extension check on saving, the
// list's copy the listing. Setting one alone would let them disagree. The list is not refilled
// here.
void CFileWindow::setFilter(CStr text) {
    filter = text;
    list->listFilter = text;
}

// A path that is not a directory is ignored, so the old folder, list and strip stay as they are.
// With rebuild false the strip keeps its segments and just the mark moves.
void CFileWindow::fillList(CStr f, bool rebuild) {
    if (!isDirectory(f)) return;
    // Set before the strip is touched, since rebuildStrip and markCurrentSegments both read it.
    folder = f;
    list->fill(f, showFiles);
    if (rebuild) rebuildStrip();
    markCurrentSegments();
    pathBar->repaint();
}

void CFileWindow::rebuildStrip() {
    pathBar->clearSegments();
    CStrList labels, paths;
    pathSegments(folder, &labels, &paths);
    for (int i = 0; i < labels.count(); ++i) {
        CControl* item = pathBar->addSegment(canvas, labels.getAt(i), paths.getAt(i));
        item->onMouseUp = new CMouseDelegate(this, &CFileWindow::onSegmentUp);
    }
    // This runs again on later folder changes, so the former delegate is freed first; otherwise
    // one would leak each time. Deleting a null pointer does nothing.
    delete pathBar->newButton->onChange;
    pathBar->newButton->onChange = new CDelegate(this, &CFileWindow::onNewFolder);
    pathBar->layout();
}

void CFileWindow::markCurrentSegments() {
    // A null cursor starts the walk at the first entry, and next returns null after the last one.
    CListNode* cursor = nullptr;
    while (CFileItem* item = static_cast<CFileItem*>(pathBar->entries->next(cursor)))
        item->setMarked(sameFolder(item->path, folder));
}

// A release outside the segment counts as a cancelled click. The strip is not rebuilt, so after a
// step up the deeper segments remain and can be clicked to go down again.
void CFileWindow::onSegmentUp(CControl* c, int x, int y, int buttons) {
    if (x < 0 || y < 0 || x >= c->width || y >= c->height) return;
    fillList(static_cast<CFileItem*>(c)->path, false);
}

// The name field is filled even if the folder is missing or openFolder is false; in those cases
// the current folder stays. If none was set by then, show falls back to the default drive.
void CFileWindow::setPath(CStr path, bool openFolder) {
    nameField->text = pathFileName(path);
    CStr f = pathFolder(path);
    if (openFolder && isDirectory(f)) fillList(f, true);
}

CStr CFileWindow::getPath() { return chosenFilePath(nameField->text, folder, filter); }

// Looks for the typed name among the folders in the list and opens the first match. Both sides are
// upper-cased and end in a slash, so "docs" finds "Docs" with or without a typed slash. Returns
// false if nothing matched, and the caller goes on.
bool CFileWindow::openTypedFolder(const CStr& typed) {
    CStr want = pathAddSlash(typed.upper());
    for (int i = 0; i < list->itemCount(); ++i) {
        if (list->itemIsFolder(i) && pathAddSlash(list->itemLabel(i).upper()) == want) {
            fillList(list->itemPath(i), true);
            return true;
        }
    }
    return false;
}

// Return in the name field ends here. A blank name does nothing, a listed folder is opened, then
// any other existing folder, absolute or relative; what is left is taken as a file name and closes
// the dialog with OK.
void CFileWindow::onNameChange(CControl*) {
    CStr t = nameField->text;
    if (t.trim().isEmpty()) return;
    nameField->selectAll();
    if (openTypedFolder(t)) return;
    // A relative folder is looked for in the shown folder, never in the
    // program's working folder.
    CStr asFolder = isAbsolutePath(t) ? t : pathAddSlash(folder) + t;
    if (isDirectory(asFolder)) fillList(asFolder, true);
    else closeWithResult(resultOk);
}

void CFileWindow::onListSelect(CControl* c) {
    CFileItem* item = static_cast<CFileItem*>(c);
    // Selecting a folder leaves the typed name alone, so a name for saving survives browsing.
    if (item->isFolder) return;
    nameField->text = pathFileName(item->path);
    nameField->repaint();
}

void CFileWindow::onListActivate(CControl* c) {
    CFileItem* item = static_cast<CFileItem*>(c);
    if (item->isFolder) fillList(item->path, true);
    else closeWithResult(resultOk);
}

void CFileWindow::onTreeSelect(CControl*) {
    CTreeNode* node = tree->selected;
    // The selection can be null, and a node that is not expandable does not change the list.
    if (node && node->expandable) fillList(node->dataText, true);
}

void CFileWindow::onNewFolder(CControl*) {
    CStr made = createFolderDialog(this, folder, "New folder", "");
    if (made.isEmpty()) return;
    // findFolderNode compares with upper-cased paths ending in a slash, so the argument must have
    // that form. A null result means the tree has not read this folder yet, and there is nothing
    // to clear.
    if (CTreeNode* node = findFolderNode(tree->root, pathAddSlash(folder).upper())) {
        // Read again when next expanded; a selection inside moves up first.
        if (node->isAncestorOf(tree->selected)) tree->selected = node;
        node->expanded = false;
        node->clear();
    }
    fillList(made, true);
    // Walks down from the root and expands closed nodes on the way. That reads the cleared node
    // again, which brings the new folder into the tree.
    tree->selectPath(made);
}

// Returns true for a key used up here and false to let it go on to others.
bool CFileWindow::dialogKey(CControl*, int* key, int) {
    switch (*key) {
        case keyReturn:
            // The focus may sit on the list's inner rows; moving it to the list itself lets the
            // comparison below recognise it.
            if (focused == list->rows) setFocusedChild(list);
            // Goes through onNameChange rather than closing at once, so a typed folder is opened
            // and a blank name keeps the dialog open.
            if (focused == nameField) onNameChange(nameField);
            else if (focused == list && list->selected && list->selected->isFolder) fillList(list->selected->path, true);
            else closeWithResult(resultOk);
            return true;
        case keyBackspace: {
            // Passed on unless the list has the focus, so Backspace still deletes text in the name
            // field.
            if (focused != list) return false;
            CStr parent = parentFolder(folder);
            // At the top there is no parent; the key is used up all the same.
            if (!parent.isEmpty()) fillList(parent, true);
            return true;
        }
        case keyEscape:
            closeWithResult(resultCancel);
            return true;
        default:
            return false;
    }
}

// The tree's width decides the rest: with x 0 and width 160 the splitter goes to 160 and, being 4
// wide, puts the list at 164. Both are moved before the base class does its own resizing.
void CFileWindow::resize() {
    splitter->x = tree->x + tree->width;
    list->x = splitter->x + splitter->width;
    CDialog::resize();
}

void CFileWindow::show(bool activate) {
    // Folder-only mode: the tree takes the room of the hidden list, and the name field is switched
    // off.
    if (!showFiles) {
        list->visible = false;
        splitter->visible = false;
        sizeGrip->visible = false;
        tree->setAnchors(anchorStretch, 0, 0);
        nameField->enabled = false;
    }
    if (folder.isEmpty()) fillList(defaultDrive(), true);
    else list->resumeListing();
    if (!iniPath.isEmpty()) {
        // Centring would compete with the stored position.
        flags &= ~windowCentre;
        // The section read once: every read of the file loads it whole.
        CStrList lines;
        CIniFile(iniPath).readSection(kSection, &lines);
        // Finds the first line with this key, ignoring case. A missing key gives def, which is
        // also handed to strToIntDef for the text it reads.
        auto value = [&lines](const char* key, int def) {
            CListNode* n = nullptr;
            while (CStrItem* line = static_cast<CStrItem*>(lines.list.next(n)))
                if (iniLineKey(line->text).upper() == CStr(key).upper()) return strToIntDef(iniLineValue(line->text), def);
            return def;
        };
        move(value("left", kDefaultPosition), value("top", kDefaultPosition));
        setSize(value("width", kDefaultSize), value("height", kDefaultSize));
        tree->width = value("tree", tree->width);
    }
    // In folder-only mode the name field is disabled, so the tree gets the focus instead.
    setFocusedChild(showFiles ? static_cast<CControl*>(nameField) : tree);
    CDialog::show(activate);
}

void CFileWindow::close() {
    if (!iniPath.isEmpty()) {
        // Written on every attempt, also one that canClose refuses.
        flags &= ~windowCentre;
        CIniFile ini(iniPath);
        CPoint pos = getPosition(false);
        CPoint size = getSize();
        ini.writeInt(kSection, "left", pos.x);
        ini.writeInt(kSection, "top", pos.y);
        ini.writeInt(kSection, "width", size.x);
        ini.writeInt(kSection, "height", size.y);
        ini.writeInt(kSection, "tree", tree->width);
    }
    CDialog::close();
    // Closed, not refused: a listing under way is of no use any more.
    if (!visible) list->cancelListing();
}

bool CFileWindow::canClose() {
    // The checks below concern acceptance; Cancel and Escape pass without them.
    if (result != resultOk) return true;
    if (mustExist && !fileExists(getPath())) {
        // Resetting the result keeps a refused OK from being taken for an accepted one, and lets
        // the next plain close through.
        result = resultCancel;
        return false;
    }
    if (mustBeEmpty && !isFolderEmpty(folder)) {
        if (messageBox(this, "Folder not empty", "Are you sure?", resultOk | resultCancel) != resultOk) {
            result = resultCancel;
            return false;
        }
    }
    return true;
}

bool CSaveFileWindow::canClose() {
    if (result != resultOk) return true;
    CStr p = getPath();
    if (!filter.isEmpty() && pathExt(p).upper() != filter.upper()) {
        messageBox(this, name, CStr("File extention does not match '") + filter + "'", resultOk);
        return false;  // stays open, result stays OK
    }
    // The lowest bit of saveMode, set by the constructor, turns on the question before replacing a
    // file.
    if ((saveMode & 1) && fileExists(p)) {
        CStr question = CStr("'") + p + "' already exists. Do you want to replace it?";
        if (messageBox(this, name, question, resultOk | resultCancel) != resultOk) {
            result = resultCancel;
            return false;
        }
    }
    return true;
}

// Returns the new folder's path, or an empty string if the user cancelled or no such directory
// exists afterwards. The final check looks at the disk, so naming a folder that already exists
// also succeeds.
CStr createFolderDialog(CWindow* owner, CStr parent, CStr title, CStr initialName) {
    CInputDialog dialog(owner, title, initialName);
    if (!dialog.runModal()) return CStr();
    CStr path = pathAddSlash(parent) + dialog.getText();
    makeFolder(path);
    return isDirectory(path) ? path : CStr();
}
