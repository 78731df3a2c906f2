/*
 * Opens a group's editor window: the first successful call creates the panel and returns at once,
 * while later calls toggle its visibility and then go on to the base class.
 */
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "engine/project.h"

void CGroup::openEditor(int show) {
    if (!hasEditor) return;
    if (!editor) {
        CWindow* parent = editorWindowParent(this);
        CApp* app = parent ? parent->app : nullptr;
        if (!app) return;
        editor = new CCompPanel(this, app, parent, windowCaption, getName(), editorRect.x, editorRect.y, 128, 128);
        editorRect.width = 128;
        editorRect.height = 128;
        editor->show(true);
        return;
    }
    if (editor->visible)
        editor->close();
    else
        editor->show(true);
    CComp::openEditor(show);
}
