/*
 * Puts a built-in look into the application's look and then repaints everything; without an
 * application or a look it does nothing.
 */
#include "setup/looks/win/look_install.h"

#include "framework/gui/app.h"
#include "setup/looks/builtin_looks.h"

namespace {

void installAndRepaint(CApp* app, int which) {
    if (!app || !app->look) return;
    installBuiltinLook(app->look, which);
    app->repaintAll();
}

}  // namespace

void buildLightLook(CApp* app, CProject*) { installAndRepaint(app, builtinLookLight); }

void buildDarkLook(CApp* app, CProject*) { installAndRepaint(app, builtinLookDark); }
