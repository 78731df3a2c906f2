#pragma once
// A project with an Audio Out, an Audio In, an FX bus, a group and a
// synthesizer-like component of two channels, and the Mixer page's window
// over it, driven by real messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../engine/graph_fixture.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "framework/gui/view_look_elements.h"
#include "mixer/mixer_page.h"
#include "mixer/win/mixer_strips.h"
#include "mixer/win/mixer_window.h"

namespace mixtest {

inline CControl* findNamed(CPanel* root, const char* name) {
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(root->children->next(n))) {
        if (c->name == name) return c;
        if (CPanel* p = dynamic_cast<CPanel*>(c))
            if (CControl* hit = findNamed(p, name)) return hit;
    }
    return nullptr;
}

// Every control of a name under a panel, in painting order.
inline std::vector<CControl*> allNamed(CPanel* root, const char* name) {
    std::vector<CControl*> out;
    std::vector<CControl*> all;
    collect(root, all);
    for (CControl* c : all)
        if (c->name == name) out.push_back(c);
    return out;
}

// Readable colours for the mixer's elements (the main window's table
// gives them in the program).
inline void mixerLookColours() {
    const Color dark = rgbColor(48, 48, 48), mid = rgbColor(70, 70, 70), text = rgbColor(200, 200, 200);
    for (CLookElement* e : {&lookFXs, &lookFX, &lookMixVolKnob, &lookMixMute, &lookMixSolo}) {
        e->setFillColor(e == &lookFX ? mid : dark);
        e->setTextColor(text);
        e->setSymbolColor(text);
    }
    lookFXsHighlight.setTextColor(rgbColor(254, 127, 0));
    lookMixMutePushed.setFillColor(rgbColor(200, 60, 60));
    lookMixMutePushed.setSymbolColor(colorWhite);
    lookMixSoloPushed.setFillColor(rgbColor(220, 200, 40));
    lookMixSoloPushed.setSymbolColor(colorBlack);
    lookMixVolKnob.setFillColor(rgbColor(150, 150, 150));
    lookMixVolKnob.setSymbolColor(colorBlack);
}

class MixerTest : public GuiTest {
protected:
    void SetUp() override {
        mixerLookColours();
        samplesPerMs = 44;
        project = enginetest::newProject(true, 256);
        in = enginetest::addChild(project, new CAudioIn(project));
        in->createPorts();
        bus = enginetest::addBus(project);
        group = enginetest::addChild(project, new CGroup(project));
        group->createPorts();
        synth = enginetest::addChild(project, new CComp(project));
        synth->type = compSynth;
        synth->name = "Synth";
        synth->addOutputChannel();
        synth->addOutputChannel();
        page = new CMixerPage(project);
        page->addProgram();
    }
    void TearDown() override {
        delete page;  // deletes its window
        delete project;
        GuiTest::TearDown();
    }
    CMixerWindow* open(int width = 760, int height = 720) {
        // The page's stored rectangle places its window.
        page->editorRect.x = 10;
        page->editorRect.y = 10;
        page->editorRect.width = width;
        page->editorRect.height = height;
        page->editorRect.maximised = 0;
        window = new CMixerWindow(page, &app, nullptr, windowCaption | windowResizable, CStr("Mixer"), 10, 10, width,
                                  height);
        page->editor = window;
        window->show(true);
        idle();
        return window;
    }
    // The main window's idle passes the project's rebuild and relayout bits
    // on to the page first.
    void idle() {
        const int32_t bits = project->changeFlags.fetch_and(~(changeStructure | changeRelayout));
        page->raiseChange(bits & (changeStructure | changeRelayout));
        page->idle();
        pumpPending();
    }
    // The window sized as a frame drag sizes it, then the idle.
    void sizeTo(int width, int height) {
        window->setSize(width, height);
        idle();
    }
    CMixerStrips* strips() { return window->strips; }
    CControl* named(const char* n) { return findNamed(strips()->content, n); }
    std::vector<CControl*> all(const char* n) { return allNamed(strips()->content, n); }
    CPoint centre(CControl* c) {
        CPoint o = window->controlOrigin(c);
        return makePoint(o.x + c->width / 2, o.y + c->height / 2);
    }
    // Double click into a box (it takes the focus), type, then Return.
    void typeInto(CControl* box, const char* text) {
        CPoint c = centre(box);
        setTestClock(clock += 1000);
        clickAt(window, c.x, c.y);
        setTestClock(clock + 100);
        clickAt(window, c.x, c.y);
        ASSERT_EQ(window->focused, box);
        typeText(window, text);
        sendKeyDown(window, VK_RETURN);
    }
    CChannel* synthChannel(int i) { return static_cast<CChannel*>(synth->outputChannels.getAt(i)); }

    CProject* project = nullptr;
    CMixerPage* page = nullptr;
    CMixerWindow* window = nullptr;
    CComp *in = nullptr, *bus = nullptr, *group = nullptr, *synth = nullptr;
    uint32_t clock = 100000;
};

}  // namespace mixtest
