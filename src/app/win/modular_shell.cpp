// The main window as the Modular page's shell: its pages and the dock
// command, project requests and the files the page leaves to the window.
#include "app/docker.h"
#include "app/main_window.h"
#include "framework/base/str_list.h"
#include "framework/gui/control.h"
#include "setup/modular/modular_host.h"

namespace {

class CMainModularShell : public CModularShell {
public:
    explicit CMainModularShell(CMainWindow* w) : w(w) {}
    bool pageShown() override { return w->currentPage == 0; }
    int32_t pageCount() override { return w->pageCount(); }
    CStr pageName(int32_t page) override { return w->pageName(page); }
    void dockSelected(int32_t tag) override {
        // The dock command reads the tag of the item that chose it.
        CControl item(w);
        item.tag = tag;
        w->dockSelected(&item);
    }
    void requestProjectChange(int32_t code, const CStr& path) override { w->requestProjectChange(code, path); }
    void otherFilesDropped(CStrList* paths) override { w->filesDropped(paths); }

private:
    CMainWindow* w;
};

}  // namespace

CModularShell* newModularShell(CMainWindow* window) { return new CMainModularShell(window); }
