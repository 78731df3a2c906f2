// Start-up: the plug-in component's window hooks and the host's questions
// and messages as modal boxes over the main window.
#include <windows.h>

#include "engine/project.h"
#include "framework/gui/message_box.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "processors/win/processor_panel.h"
#include "processors/vst/win/vst_editor_window.h"
#include "processors/vst/win/vst_setup_dialog.h"

namespace {

// The component's own parent window comes first, then the project's main window. Null means there
// is nobody to ask, and both questions below then answer false.
CWindow* ownerOf(CVstPlugin* plugin) {
    if (plugin && plugin->editorParent) return plugin->editorParent;
    return plugin && plugin->project ? plugin->project->mainWindow : nullptr;
}

CWindow* mainWindow() {
    CProject* p = currentProject.load();
    return p ? p->mainWindow : nullptr;
}

// With show 0 the window is only created, hidden. Otherwise the call toggles: a shown window
// closes, a hidden or new one opens.
void openVstEditor(CVstPlugin* plugin, int show) {
    if (!plugin->editor) {
        // Docked like every component window.
        CWindow* parent = componentWindowParent(plugin);
        CApp* app = parent ? parent->app : nullptr;
        if (!app) return;
        plugin->editor = new CVstEditorWindow(plugin, app, parent, windowCaption | windowResizable);
        if (!show) return;
    }
    if (!show) return;
    if (plugin->editor->isShown()) {
        plugin->editor->close();
    } else {
        plugin->editor->show(true);
        // The qualified name runs the CComp version even where CVstPlugin overrides it.
        plugin->CComp::openEditor(show);
    }
}

// A null editor, or one of another class, fails the cast and is left alone.
void resizeVstEditor(CVstPlugin* plugin, int width, int height) {
    if (CVstEditorWindow* w = dynamic_cast<CVstEditorWindow*>(plugin->editor)) w->resizeEditor(width, height);
}

// True means "search again", not "found": it is returned even if no folder was added, and
// loadPlugin then searches and may ask once more.
bool askUserFolderSetup(CVstPlugin* plugin) {
    CWindow* owner = ownerOf(plugin);
    if (!owner || !owner->app) return false;
    const CStr text = CStr("Plugin '") + plugin->getName() + CStr("' not found. Do you want to setup your plugin folder now?");
    if (messageBox(owner, "File not found", text, resultOk | resultCancel) != resultOk) return false;
    CVstSetupDialog dialog(owner);
    dialog.runModal();
    return true;
}

// Anything but a clear Yes refuses, including having no window to ask in.
bool askUserLoadOutside(CVstPlugin* plugin, const CStr& path) {
    CWindow* owner = ownerOf(plugin);
    if (!owner || !owner->app) return false;
    const CStr text = CStr("Plugin '") + path +
                      CStr("' is not in one of your plugin folders. Loading it runs its code. Do you want to load it?");
    return messageBox(owner, "VST", text, resultYes | resultNo) == resultYes;
}

// Without a main window the system's own box is used, so the message still appears.
void message(const CStr& caption, const CStr& text) {
    CWindow* owner = mainWindow();
    if (owner && owner->app)
        messageBox(owner, caption, text, resultOk);
    else
        MessageBoxA(nullptr, text.text(), caption.text(), MB_OK);
}

}  // namespace

// The opener and resizer are static, so one registration serves all plug-ins.
void registerVstEditor() {
    CVstPlugin::editorOpener = &openVstEditor;
    CVstPlugin::editorResizer = &resizeVstEditor;
    CVstHostUi ui;
    ui.askFolderSetup = &askUserFolderSetup;
    ui.askLoadOutside = &askUserLoadOutside;
    ui.message = &message;
    setVstHostUi(ui);
}
