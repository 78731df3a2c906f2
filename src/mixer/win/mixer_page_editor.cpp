// The Mixer page's editor: the mixer window, made on the first call.
#include "engine/project.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/window.h"
#include "mixer/mixer_page.h"
#include "mixer/win/mixer_window.h"

void CMixerPage::openEditor(int show) {
    if (!editor) {
        // Chosen by the record's page now: a parent kept from an earlier
        // project can be the page frame of pages that are gone.
        CWindow* main = project ? project->mainWindow : nullptr;
        CWindow* parent = main;
        if (main && editorRect.page > 0 && main->dockFrame) parent = main->dockFrame;
        CApp* app = parent ? parent->app : nullptr;
        if (!app) return;
        editor = new CMixerWindow(this, app, parent, windowCaption | windowResizable, getName(), 200, 200, 480, 400);
    }
    if (!show) return;
    if (editor->isShown()) {
        editor->close();
    } else {
        editor->show(true);
        CComp::openEditor(show);
    }
}
