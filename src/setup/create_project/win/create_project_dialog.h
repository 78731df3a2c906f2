#pragma once
// The create-project dialog: the welcome and "New project" window with the
// seven templates, the recently opened projects and "Show at Startup". It
// runs modally and answers the main window with a template code, a file to
// open or nothing (create_project_rules.h); the main window makes the
// request.

#include "framework/base/str_list.h"
#include "framework/gui/dialog.h"

class CBitmap;
class CComboBox;
class CListBox;
class CProject;

// "Show at Startup": ticked while [options] startwith is -1; a release
// inside toggles it and writes -1 or 2 at once, whatever the dialog's end.
class CStartupCheckBox : public CControl {
public:
    explicit CStartupCheckBox(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;
    bool ticked = false;
};

class CCreateProjectDialog : public CDialog {
public:
    // logo: the look's start-up logo (not owned, null for none), shown at
    // its own size unless it would push the recent list under the check
    // box.
    CCreateProjectDialog(CWindow* owner, CProject* project, CStr title, CBitmap* logo);
    ~CCreateProjectDialog() override;

    // Deletes the controls and makes them again for the mode.
    void build();
    // Records the choice ([last] template for a template choice), then closes.
    void close() override;
    // The answer for the main window, once the dialog ran.
    int answer(CStr* path) const;

    void onTemplateActivate(CControl* list);
    void onOpenRecent(CControl* combo);
    void recentText(CControl* combo, CStr* text, int index);
    void paintLogo(CControl* sender, CCanvas* canvas, CRect r);
    void paintRecentPanel(CControl* sender, CCanvas* canvas, CRect r);

    int32_t mode = 1;
    int32_t lastTemplate = 0;
    bool recentChosen = false;
    int32_t choice = -1;
    CPanel* content;
    CStrList* templateNames;  // owned; the recent path alone after a recent choice
    CListBox* templateList = nullptr;
    CPanel* recentPanel = nullptr;
    CComboBox* recentBox = nullptr;
    CStartupCheckBox* startupBox = nullptr;
    CControl* logoControl = nullptr;
    CStrList recentPaths;  // the recent rows' paths, as the rows were built
    CProject* project;
    CBitmap* logo;
    CBitmap* fittedLogo = nullptr;  // owned: the logo made smaller to fit

    // While a dialog runs modally (tests drive it from here); null otherwise.
    static CCreateProjectDialog* running;
};

// Makes, runs and deletes the dialog: the answer of createProjectAnswer.
int runCreateProjectDialog(CWindow* owner, CProject* project, int mode, CStr title, CStr* path, CBitmap* logo);

// The logo scaled by area averaging to maxHeight, keeping its proportions;
// null when it is no taller already (or cannot be read).
CBitmap* fitLogoBitmap(const CBitmap* logo, int maxHeight);
