/*
 * Builds a small live project and stands in for the two things the page talks to, its paint target
 * and its host window. ModularProject sets the block size first, then places three device
 * components through add, which tests also use for their own; these components bypass the undo
 * history. RecordingSink and RecordingHost store what they are called with, so a test acts on the
 * page or a menu and then reads the recorded fields. The component pointers handed out are
 * borrowed from the root and must not be used once the ModularProject is gone.
 */
#pragma once
// A project for the Modular page's tests: a root at 256 frames with a MIDI
// In, a MIDI Out and an Audio Out, components placed where a test wants
// them, a host that records what the page asks of it, and a paint sink
// that records every call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/paint_sink.h"
#include "engine/comp.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "setup/modular/modular_host.h"
#include "setup/modular/modular_page.h"

namespace modtest {

// One paint call, with its coordinates as passed and the colour in force at that moment. The text
// stays empty except for "text".
struct Op {
    std::string what;  // "line", "fill", "frame", "text"
    int x0, y0, x1, y1;
    Color color;
    std::string text;
};

class RecordingSink : public CPaintSink {
public:
    void setColor(Color c) override { color = c; }
    void line(int x0, int y0, int x1, int y1) override { ops.push_back({"line", x0, y0, x1, y1, color, ""}); }
    void fillRect(int x0, int y0, int x1, int y1) override { ops.push_back({"fill", x0, y0, x1, y1, color, ""}); }
    void frameRect(int x0, int y0, int x1, int y1) override { ops.push_back({"frame", x0, y0, x1, y1, color, ""}); }
    // The last argument is not recorded, so tests cannot check it.
    void drawText(int x0, int y0, int x1, int y1, const CStr& t, int) override {
        ops.push_back({"text", x0, y0, x1, y1, color, t.text()});
    }
    // Counts exact matches of kind and coordinates. The colour is not compared.
    int count(const std::string& what, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (const Op& o : ops)
            if (o.what == what && o.x0 == x0 && o.y0 == y0 && o.x1 == x1 && o.y1 == y1) ++n;
        return n;
    }
    // Gives the first match or null. The pointer goes into ops, so a later paint call may leave it
    // dangling when the vector grows.
    const Op* textOp(const std::string& t) const {
        for (const Op& o : ops)
            if (o.what == "text" && o.text == t) return &o;
        return nullptr;
    }
    std::vector<Op> ops;
    Color color = 0;
};

class RecordingHost : public CModularHost {
public:
    void repaint() override { ++repaints; }
    CPoint pointerOnScreen() override { return pointer; }
    // Keeps the component and drops the position.
    void componentMenu(int32_t x, int32_t y, CComp* c) override { menuComp = c; }
    void addMenu(int32_t x, int32_t y) override { ++addMenus; }
    int32_t pageCount() override { return pages; }
    // Numbered from the index itself, so page 0 is "Page 0" and page 1 is "Page 1".
    CStr pageName(int32_t i) override { return CStr("Page ") + intToStr(i); }
    void dockSelected(int32_t tag) override { dockTags.push_back(tag); }
    // Just the path is kept; the code is not recorded.
    void requestProjectChange(int32_t code, const CStr& path) override { requests.push_back(path.text()); }
    void renameSelected() override { ++renames; }
    CPoint pointer{500, 500};
    int repaints = 0;
    int addMenus = 0;
    CComp* menuComp = nullptr;
    int32_t pages = 1;
    std::vector<int32_t> dockTags;
    std::vector<std::string> requests;
    int renames = 0;
};

// A component whose editor opens are counted.
class CModEditorComp : public CGroup {
public:
    // Set by hand, since the menus offer "Edit" and "Dock" according to this flag.
    explicit CModEditorComp(CProject* p) : CGroup(p) { hasEditor = true; }
    void openEditor(int show) override { ++opened; }
    int opened = 0;
};

// Owns the root and deletes it, which is why copying is ruled out: two copies would delete the
// same project.
class ModularProject {
public:
    ModularProject() {
        root = new CProject(nullptr, true);
        // Has to come before the first add, which sizes the pin buffers by the root's block size.
        root->setBlockSize(256);
        root->sampleRate = 44100.0f;
        midiIn = add<CMidiIn>(600, 32);
        midiOut = add<CMidiOut>(32, 600);
        audioOut = add<CAudioOut>(200, 600);
    }
    ~ModularProject() {
        // The undo steps go first, while the project they refer to still exists.
        root->clearUndoHistory();
        delete root;
    }
    ModularProject(const ModularProject&) = delete;
    ModularProject& operator=(const ModularProject&) = delete;

    template <typename T>
    T* add(int32_t x, int32_t y, const char* name = nullptr) {
        // The order matters: the ports must exist before their buffers are allocated, and both are
        // ready before the component joins the project. No cable is made and no undo step
        // recorded.
        T* c = new T(root);
        c->boxX = x;
        c->boxY = y;
        if (name) c->name = name;
        c->createPorts();
        c->allocPinBuffers(root->blockSize);
        root->children.add(c);
        return c;
    }
    std::vector<CComp*> selected() const {
        std::vector<CComp*> out;
        for (CComp* c : listItems<CComp>(root->children))
            if (c->flags & compSelected) out.push_back(c);
        return out;
    }

    CProject* root;
    CMidiIn* midiIn;
    CMidiOut* midiOut;
    CAudioOut* audioOut;
};

}  // namespace modtest
