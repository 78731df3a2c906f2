// The create-project dialog as the main window's start-up and "New
// project" question, with the look's start-up logo.
#include "app/image_holder.h"
#include "app/main_window.h"
#include "framework/gui/app.h"
#include "setup/create_project/win/create_project_dialog.h"

namespace {

int shellCreateProjectDialog(CWindow* owner, CProject* project, int flags, CStr title, CStr* path) {
    CBitmap* logo = owner && owner->app ? lookLogoBitmap(owner->app->look) : nullptr;
    return runCreateProjectDialog(owner, project, flags, title, path, logo);
}

}  // namespace

void registerCreateProjectDialog() { createProjectDialog = shellCreateProjectDialog; }
