// The setup dialog's Project page: where the project is saved and its
// audio folder, made on request.
#include "framework/gui/button.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/button.h"
#include "framework/gui/edit.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/message_box.h"
#include "setup/folders/folder_rules.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

namespace {

const char* const kSetupTitle = "Setup";

}  // namespace

void CSetupDialog::buildProjectPage(int y) {
    const int w = content->width;
    addTextLabel(content, 8, y, w - 16, CStr("Location"));
    y += 20;
    CEdit* location = addTextField(content, 8, y, 256, 18, projectLocationText(project->projectPath), nullptr);
    location->enabled = false;
    location->tabStop = false;
    y += 24;
    addTextLabel(content, 8, y, w - 16, CStr("Audio folder"));
    y += 20;
    const CStr folderName = project->audioFolderName;
    const bool saved = !project->projectPath.isEmpty() && fileExists(project->projectPath);
    audioFolderField = addTextField(content, 8, y, 256, 18, audioFolderText(project->projectPath, folderName, saved), nullptr);
    audioFolderField->enabled = false;
    audioFolderField->tabStop = false;
    if (folderName.isEmpty())
        addPushButton(content, "Create", 272, y, 48, 18, new CDelegate(this, &CSetupDialog::onCreateAudioFolder));
}

void CSetupDialog::onCreateAudioFolder(CControl*) {
    CHandlerScope scope(this);
    if (project->projectPath.isEmpty()) {
        messageBox(this, CStr(kSetupTitle), CStr("Unable to create audio folder, project not saved"), resultOk);
        return;
    }
    CInputDialog* ask = new CInputDialog(this, CStr("Audio folder"), proposedAudioFolderName(project->projectPath));
    runningChild = ask;
    const bool ok = ask->runModal();
    runningChild = nullptr;
    const CStr name = ask->getText().trim();
    delete ask;
    if (ok) {
        // The name is joined to the project's folder: one plain name only,
        // or the folder would be made elsewhere (and the next load would
        // not take the name anyway).
        if (!isAudioFolderNameAllowed(name)) {
            messageBox(this, CStr(kSetupTitle), CStr(audioFolderNameRefusedText), resultOk);
        } else {
            const CStr folder = pathAddSlash(pathFolder(project->projectPath)) + name;
            if (!isDirectory(folder)) makeFolder(folder);
            if (isDirectory(folder)) project->setAudioFolderName(name);
        }
    }
    requestRebuild();
}
