#pragma once
// The setup dialog: a 400 x 400 window run modally over the main window,
// a row of seven tabs and the current page's controls, which are made
// afresh from the live objects (the project root, the audio device, the
// settings file) whenever the page is shown or one of its actions changes
// what it shows. Every control writes its setting at once; there is no OK
// or Cancel.
//
// A page is never rebuilt inside the handler of one of its controls (the
// control would be deleted under its own handler), nor while a drop-down,
// a file window or a mouse press of the page runs: requestRebuild waits
// for the dialog's next timer tick at which none is running.

#include <cstdint>

#include "framework/gui/window.h"

class CAudioDevice;
class CButton;
class CComboBox;
class CEdit;
class CKeyCommand;
class CListBox;
class CListItem;
class CLookPropertyPanel;
class CProject;
class CTreeNode;
class CTreeView;
class CValueBox;

class CSetupDialog : public CWindow {
public:
    CSetupDialog(CWindow* owner, CProject* project);
    // Writes [options] page.
    ~CSetupDialog() override;
    // Writes the audio settings, then closes as every window does.
    void close() override;
    // The rebuild that waited for a quiet moment, and the focus the
    // temporary folder field takes back.
    void timer() override;

    void buildPageBar();
    void setPage(int newPage);
    // Rebuilds the content panel for the current page now.
    void buildPage();
    // Rebuilds at the next moment no handler, popup or press of the page runs.
    void requestRebuild();
    bool canRebuildNow() const;
    // The device changed (the main window's idle, change bit 0x8): the page
    // shown is built again, so the Audio and MIDI pages show it as it now is.
    void deviceChanged();

    void paintPageBar(CControl* bar, CCanvas* canvas, CRect r);
    void onPageClick(CControl* bar, int x, int y, int buttons);

    // Project page.
    void buildProjectPage(int y);
    void onCreateAudioFolder(CControl* button);
    // Global page.
    void buildGlobalPage(int y);
    void onStartWith(CControl* list);
    void saveOptions(CListItem* row);
    // Browser page.
    void buildBrowserPage(int y);
    void onBrowserCategory(CControl* list);
    void buildFolderList(int32_t category, int x, int* y);
    void onAddFolder(CControl* button);
    void onRemoveFolder(CControl* button);
    // Audio page.
    void buildAudioPage(int y);
    // The driver, device and recording device rows and the buffer size and
    // sample rate row; y ends on the last of them.
    void buildDeviceRows(CAudioDevice* d, bool busy, int* y);
    void saveAudioSettings();
    void onDriverTypeChoice(CControl* list);
    void onDeviceChoice(CControl* list);
    void onRecordDeviceChoice(CControl* list);
    void onAdvanced(CControl* button);
    void onAudioChanged(CControl* sender);
    void onApplyAudio(CControl* button);
    void onMulticore(CControl* list);
    void onRecordBits(CControl* list);
    void onRecLatency(CControl* box);
    void onTempFolderEdit(CControl* field);
    void onTempAudioFolder(CControl* button);
    void onAudioInputs(CListItem* row);
    void onAudioOutputs(CListItem* row);
    // MIDI page.
    void buildMidiPage(int y);
    void onMidiInputs(CListItem* row);
    void onMidiOutputs(CListItem* row);
    // Shortcuts page.
    void buildShortcutsPage(int y);
    void buildActionTree();
    void addGroupActions(CTreeNode* group);
    void showShortcut(CControl* tree);
    void onShortcutKey(CControl* field);
    // Escape in the key field gives the edit up: the keys typed before it
    // were already stored, so the command gets back its key as well.
    bool onShortcutFieldKey(CControl* field, int* key, int modifiers);
    // The edit of the key field ends: the text left there is the key (a
    // text that names no key, none), and its line is written.
    void finishShortcutEdit();
    void onModifier(CListItem* row);

    // Looks page.
    void buildLooksPage(int y);
    void buildLookElementTree(CTreeView* tree);
    void onLightLook(CControl* button);
    void onDarkLook(CControl* button);
    void onDefaultLook(CControl* button);
    void onOpenLook(CControl* button);
    void onSaveLook(CControl* button);
    void onLookElementSelected(CControl* tree);

    // Recording or an offline render runs: the device must not stop.
    bool deviceBusy() const;
    bool mayRestartDevice();

    CProject* project;
    CAudioDevice* device;  // the program's device, or null
    CControl* pageBar = nullptr;
    CPanel* content = nullptr;
    // Controls of the current page that handlers reach later; they belong
    // to the content panel.
    CEdit* bufferSizeField = nullptr;
    CEdit* audioFolderField = nullptr;
    CEdit* tempFolderField = nullptr;
    CEdit* keyField = nullptr;
    CListBox* modifierList = nullptr;
    CTreeView* actionTree = nullptr;
    CTreeView* lookTree = nullptr;
    CLookPropertyPanel* lookEditor = nullptr;
    CComboBox* sampleRateList = nullptr;
    CComboBox* recordFormatList = nullptr;
    CButton* applyButton = nullptr;
    CListBox* inputList = nullptr;
    CListBox* outputList = nullptr;
    CListBox* midiInList = nullptr;
    CListBox* midiOutList = nullptr;
    CListBox* folderList = nullptr;
    // The command the key field and the modifier list refer to.
    CKeyCommand* shortcutCommand = nullptr;
    // Its key when the current edit of the key field began, or the key
    // last pressed there (what Escape gives back).
    int32_t shortcutKeyBefore = 0;

    bool audioChanged = false;
    int32_t page = 2;
    int32_t browserCategory = 1;
    // Pages built so far (tests see whether a rebuild came).
    int32_t buildCount = 0;
    // A file window or input dialog a handler runs, while it runs.
    CWindow* runningChild = nullptr;

    // While a dialog is open, the program-wide pointer to it.
    static CSetupDialog* current;

    // Every handler holds one while it runs: a rebuild asked for meanwhile waits.
    class CHandlerScope {
    public:
        explicit CHandlerScope(CSetupDialog* d) : dialog(d) { ++dialog->handlerDepth; }
        ~CHandlerScope();
        CHandlerScope(const CHandlerScope&) = delete;
        CHandlerScope& operator=(const CHandlerScope&) = delete;

    private:
        CSetupDialog* dialog;
    };

private:
    void clearPageFields();
    int32_t handlerDepth = 0;
    bool rebuildPending = false;
    bool refocusTempFolder = false;
};

// Runs the setup dialog over the project's main window, on the given page
// (-1: the page it was last closed on), and returns when it has closed.
// Nothing when no host is set or a dialog is open already.
void openSetupDialog(CProject* project, int page);
// For the main window's idle: the device changed (bit 0x8).
void setupDeviceChanged();
