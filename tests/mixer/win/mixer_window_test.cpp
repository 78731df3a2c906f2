// The mixer window driven by real messages: the strips it builds, controls
// dragged, typed and clicked, outside changes followed by polling, rebuilds
// that wait for a release, program commands and view bits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/comp_panel.h"
#include "engine/eq_band.h"
#include "engine/routing.h"
#include "engine/undo.h"
#include "engine/engine_links.h"
#include "editing/menu_title.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/look_image.h"
#include "framework/gui/picture.h"
#include "framework/gui/menu.h"
#include "framework/gui/combo_box.h"
#include "page_frame_cases.h"
#include "framework/gui/window_skin.h"
#include "mixer/mixer_programs.h"
#include "mixer/strip_row_plan.h"
#include "mixer/strip_values.h"
#include "mixer/win/eq_panel.h"
#include "mixer/win/slot_list.h"
#include "mixer/win/strip_controls.h"
#include "mixer_fixture.h"
#include "test_support.h"

using namespace mixtest;

TEST_F(MixerTest, StripsEvery86WithFadersOnOneLine) {
    open();
    const std::vector<CControl*> faders = all("fader");
    ASSERT_EQ(faders.size(), 6u);  // In, Out, bus, group, two synth channels
    std::vector<int> xs;
    for (CControl* f : faders) {
        xs.push_back(f->x - 22);
        EXPECT_EQ(f->y, faders[0]->y) << "a row's faders sit at one y";
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 94, 188, 282, 376, 462}));
    // Solo only on the synthesizer's strips; sends only on kind-1 strips.
    EXPECT_EQ(all("S").size(), 2u);
    EXPECT_EQ(all("Sends").size(), 6u);  // each list and its header
    EXPECT_EQ(all("divider").size(), 4u);
    EXPECT_EQ(strips()->contentWidth, 546);
    saveScreenshot(window, "mixer_window");
}

TEST_F(MixerTest, FaderDragWritesTheChannelAndTheReadoutFollows) {
    open();
    CChannel* ch = synthChannel(0);
    CChannelFader* fader = static_cast<CChannelFader*>(all("fader")[4]);
    ASSERT_EQ(fader->channel, ch);
    CPoint o = window->controlOrigin(fader);
    // The thumb sits at the top for volume 1; drag it down 68 pixels.
    const int top = o.y + 2;
    sendMouse(window, WM_LBUTTONDOWN, o.x + 12, top, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, o.x + 12, top + 68, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, o.x + 12, top + 68);
    EXPECT_LT(ch->volume, 0.7f);
    EXPECT_GT(ch->volume, 0.3f);
    EXPECT_TRUE(project->modified);
    idle();
    CFaderLabel* readout = static_cast<CFaderLabel*>(all("readout")[4]);
    EXPECT_EQ(readout->lastVolume, ch->volume);
}

TEST_F(MixerTest, OutsideChangesRepaintOnlyWhatChanged) {
    open();
    idle();
    // At rest nothing repaints, not even the six silent meters.
    idle();
    EXPECT_EQ(window->paintedLastIdle, 0);
    synthChannel(1)->mute = true;
    synthChannel(1)->pan = -0.5f;
    idle();
    EXPECT_EQ(window->paintedLastIdle, 2);
    // A level that reaches a meter repaints that meter alone.
    synthChannel(1)->peakL.raise(0.5f);
    idle();
    EXPECT_EQ(window->paintedLastIdle, 1);
    CStripButton* mute = static_cast<CStripButton*>(all("M")[5]);
    EXPECT_TRUE(mute->lastState);
    CPanBox* pan = static_cast<CPanBox*>(all("Pan")[5]);
    EXPECT_EQ(pan->value, -32);
    saveScreenshot(window, "mixer_outside_changes");
}

TEST_F(MixerTest, ARebuildWaitsForTheRelease) {
    open();
    const int before = strips()->rebuilds;
    CControl* fader = all("fader")[0];
    CPoint c = centre(fader);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    ASSERT_EQ(window->pressed, fader);
    page->raiseChange(changeStructure);
    idle();
    EXPECT_EQ(strips()->rebuilds, before);
    EXPECT_EQ(all("fader")[0], fader) << "the held control still exists";
    sendMouse(window, WM_LBUTTONUP, c.x, c.y);
    idle();
    EXPECT_GT(strips()->rebuilds, before);
}

// A trim, typed or dragged, leaves the project's modified mark as it was;
// a typed one leaves the meter's peak holds too. A text the C library reads
// as infinite is the limit, one it reads as no number 0 dB.
TEST_F(MixerTest, TypedTrimLeavesTheProjectUnmarkedAndThePeakHoldsAsTheyWere) {
    open();
    CTrimBox* trim = static_cast<CTrimBox*>(all("Trim")[4]);
    CChannel* ch = synthChannel(0);
    project->modified = false;
    typeInto(trim, "6");
    EXPECT_NEAR(ch->inputGain, 0.498f, 1e-3);
    EXPECT_FALSE(project->modified);
    EXPECT_FALSE(ch->holdClearRequest.load());
    EXPECT_EQ(ch->gainRamp, 0) << "the ramp stays the audio thread's";
    EXPECT_STREQ(trimReadout(ch->inputGain).text(), "6.0dB");
    EXPECT_EQ(trim->value, 50);
    const struct {
        const char* text;
        float gain;
    } typed[] = {{"inf", 1.0f}, {"-1e999", -1.0f}, {"nan", 0.0f}};
    for (const auto& t : typed) {
        ch->inputGain = 0.25f;
        typeInto(trim, t.text);
        EXPECT_EQ(ch->inputGain, t.gain) << t.text;
        EXPECT_EQ(trim->value, roundToInt(t.gain * 100)) << t.text;
    }
    EXPECT_FALSE(ch->holdClearRequest.load());
}

TEST_F(MixerTest, DraggedTrimLeavesTheProjectUnmarked) {
    open();
    CTrimBox* trim = static_cast<CTrimBox*>(all("Trim")[4]);
    CChannel* ch = synthChannel(0);
    project->modified = false;
    const CPoint c = centre(trim);
    setTestClock(clock += 1000);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, c.x, c.y - 30, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, c.x, c.y - 30);
    EXPECT_GT(ch->inputGain, 0.0f);
    EXPECT_EQ(ch->inputGain, trim->value / 100.0f);
    EXPECT_FALSE(project->modified);
}

// A destination wider than its field shows its start with "..." and the
// hint holds it whole; a short one shows whole.
TEST_F(MixerTest, ALongDestinationIsCutWithDotsAndHintedWhole) {
    group->name = "Group with a name far wider than a strip";
    enginetest::connect(synth, group, synthChannel(0));
    open();
    std::vector<CDestinationField*> fields;
    for (CControl* c : all("destination"))
        if (CDestinationField* f = dynamic_cast<CDestinationField*>(c)) fields.push_back(f);
    ASSERT_EQ(fields.size(), 6u);
    CDestinationField* wide = fields[4];  // the synthesizer's first channel
    ASSERT_EQ(wide->channel, synthChannel(0));
    window->repaint();
    pumpPending();
    const std::string full = outputSelectorText(synthChannel(0)).text();
    ASSERT_NE(full.find("far wider"), std::string::npos) << full;
    const std::string shown = wide->shownText(window->canvas, CStr(full.c_str())).text();
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(full.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
    EXPECT_LE(window->canvas->textWidth(CStr(shown.c_str())), wide->width - 4);
    EXPECT_EQ(std::string(wide->hint.text()), full);
    const std::string other = outputSelectorText(synthChannel(1)).text();
    EXPECT_EQ(std::string(fields[5]->shownText(window->canvas, CStr(other.c_str())).text()), other);
}

TEST_F(MixerTest, EqBandsChooserTypedGainAndLowPass) {
    open();
    CChannel* ch = synthChannel(0);
    // Band 1 is the 100 Hz band.
    CEqPanel* eq = dynamic_cast<CEqPanel*>(all("EQ section")[4]);
    ASSERT_NE(eq, nullptr);
    CEqFrequencyBox* freq = dynamic_cast<CEqFrequencyBox*>(findNamed(eq, "frequency"));
    ASSERT_NE(freq, nullptr);
    EXPECT_EQ(freq->value, 100);
    // A click right of cell 4 selects band 4 (10 kHz).
    CControl* bands = findNamed(eq, "bands");
    CPoint o = window->controlOrigin(bands);
    clickAt(window, o.x + bands->width - 2, o.y + 8);
    EXPECT_EQ(ch->stripFlagB, 3);
    project->changeFlags = 0;
    idle();
    page->raiseChange(changeStructure);  // the main window passes the project's bit on
    idle();
    eq = dynamic_cast<CEqPanel*>(all("EQ section")[4]);
    freq = dynamic_cast<CEqFrequencyBox*>(findNamed(eq, "frequency"));
    EXPECT_EQ(freq->value, 10000);
    // Typed 30 gives +24.0 dB and -30 gives -24.0 dB, set on the band
    // itself: neither reported nor marking the project; the channel's stamp
    // moves so that the curve shows it.
    CControl* gain = findNamed(eq, "gain");
    ASSERT_NE(gain, nullptr);
    static int touched;
    touched = -1;
    project->parameterHook = [](CProject*, CBase*, int index, float) { touched = index; };
    project->modified = false;
    ch->changeTime = 0;
    typeInto(gain, "30");
    EXPECT_FLOAT_EQ(ch->eq[0]->gain, 24.0f);
    EXPECT_FALSE(project->modified);
    EXPECT_EQ(touched, -1);
    EXPECT_NE(ch->changeTime, 0u);
    typeInto(gain, "-30");
    EXPECT_FLOAT_EQ(ch->eq[0]->gain, -24.0f);
    CControl* q = findNamed(eq, "Q");
    ASSERT_NE(q, nullptr);
    typeInto(q, "20");
    EXPECT_FLOAT_EQ(ch->eq[0]->q, 12.0f);
    EXPECT_FALSE(project->modified);
    EXPECT_EQ(touched, -1);
    project->parameterHook = nullptr;
    // A low pass has no gain box after the next rebuild.
    ch->eq[0]->setType(CEqBand::LowPass);
    idle();
    idle();
    eq = dynamic_cast<CEqPanel*>(all("EQ section")[4]);
    EXPECT_EQ(findNamed(eq, "gain"), nullptr);
    saveScreenshot(window, "mixer_eq");
    savePaintedWindow(window, "mixer_eq_painted");
}

TEST_F(MixerTest, ProgramKeysAndViewBits) {
    open();
    page->addProgram();
    page->addProgram();
    CKeyCommand prior(CStr("priorprog"), CStr(), 0, 0, 0), next(CStr("nextprog"), CStr(), 0, 0, 0),
        other(CStr("undo"), CStr(), 0, 0, 0);
    EXPECT_TRUE(window->runCommand(&prior));
    EXPECT_EQ(page->currentProgramIndex, 0);
    EXPECT_TRUE(window->runCommand(&next));
    EXPECT_TRUE(window->runCommand(&next));
    EXPECT_TRUE(window->runCommand(&next));
    EXPECT_EQ(page->currentProgramIndex, 2);
    EXPECT_FALSE(window->runCommand(&other));
    idle();
    // "Inputs" off: the Audio In strip and its header go at the next idle.
    page->programAt(-1)->viewBits &= ~viewInputs;
    page->raiseChange(changeStructure);
    idle();
    EXPECT_EQ(all("fader").size(), 5u);
    EXPECT_EQ(findNamed(strips()->content, in->getName().text()), nullptr);
}

TEST_F(MixerTest, AStripNeverPollsAComponentThatLeftTheProject) {
    open();
    ASSERT_EQ(all("fader").size(), 6u);
    // The component leaves and is freed without a change bit reaching the
    // page (a dropped undo history, a replaced project).
    project->children.remove(synth);
    delete synth;
    synth = nullptr;
    idle();
    EXPECT_EQ(all("fader").size(), 4u);
}

TEST_F(MixerTest, AHeaderDraggedOntoAnotherMovesItsComponentInOneStep) {
    CComp* other = enginetest::addChild(project, new CComp(project));
    other->name = "Other";
    other->addOutputChannel();
    open();
    CControl* from = named("Synth");
    CControl* onto = named("Other");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(onto, nullptr);
    CPoint a = centre(from), b = centre(onto);
    sendMouse(window, WM_LBUTTONDOWN, a.x, a.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, a.x + 10, a.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, b.x + 20, b.y, MK_LBUTTON);
    CMixerHeaderRow* row = dynamic_cast<CMixerHeaderRow*>(named("headers"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->target, onto);
    saveScreenshot(window, "mixer_header_drag");
    sendMouse(window, WM_LBUTTONUP, b.x + 20, b.y);
    // Right of the start point: after the target.
    EXPECT_EQ(project->children.indexOf(synth), project->children.indexOf(other) + 1);
    EXPECT_STREQ(project->undoName().text(), "Move");
    idle();
    // An Audio In header dragged onto the Audio Out's offers nothing.
    CControl* inHeader = named(in->getName().text());
    CControl* outHeader = named(project->findAudioOutComp()->getName().text());
    a = centre(inHeader);
    b = centre(outHeader);
    const int before = project->children.indexOf(in);
    sendMouse(window, WM_LBUTTONDOWN, a.x, a.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, a.x + 10, a.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, b.x, b.y, MK_LBUTTON);
    row = dynamic_cast<CMixerHeaderRow*>(named("headers"));
    EXPECT_EQ(row->target, nullptr);
    sendMouse(window, WM_LBUTTONUP, b.x, b.y);
    EXPECT_EQ(project->children.indexOf(in), before);
}

TEST_F(MixerTest, InsertPowerAndLevelsWriteTheirTargetsAndFollowOutsideChanges) {
    CComp* fx = new CComp(project);
    fx->name = "Delay";
    synthChannel(0)->inserts.add(fx);
    open();
    std::vector<CControl*> wets = all("wet");
    ASSERT_EQ(wets.size(), 1u);
    CWetLevelBox* wet = static_cast<CWetLevelBox*>(wets[0]);
    EXPECT_EQ(wet->value, 100);
    // The power button beside it.
    CControl* row = wet->parent;
    CControl* power = nullptr;
    for (CControl* c : listItems<CControl>(*static_cast<CPanel*>(row)->children))
        if (c->hint == "Power") power = c;
    ASSERT_NE(power, nullptr);
    CPoint p = centre(power);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(fx->power, 0);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(fx->power, 1);
    // Outside changes: the wet level and a send level.
    fx->wet = 0.25f;
    CChannel* ch = synthChannel(0);
    ch->sends[0]->level = 0.5f;
    idle();
    EXPECT_EQ(wet->value, 25);
    CSendLevelBox* send = static_cast<CSendLevelBox*>(all("send")[1]);
    EXPECT_EQ(send->send, ch->sends[0]);
    EXPECT_EQ(send->value, 50);
    // The folded "Inserts" header lights while an insert is on.
    page->sectionBits &= ~sectionInserts;
    page->raiseChange(changeStructure);
    idle();
    EXPECT_TRUE(all("wet").empty());
    saveScreenshot(window, "mixer_inserts_folded");
}

TEST_F(MixerTest, TheWheelScrollsTheStripsSidewaysOrDownByWhereThePointerIs) {
    open(300, 400);
    EXPECT_GT(window->hScroll->total, 0);
    const int before = window->hScroll->position;
    sendWheel(window, 40, 150, -120 * 3);
    EXPECT_NE(window->hScroll->position, before);
    EXPECT_EQ(strips()->content->scrollX, window->hScroll->position);
    // Near the right edge the wheel goes down.
    sendWheel(window, window->width - 30, 150, -120 * 3);
    EXPECT_GT(window->vScroll->position, 0);
    EXPECT_EQ(strips()->content->scrollY, window->vScroll->position);
}

// Strips that all fit side by side but run below the window: the wheel
// away from the right edge moves only the horizontal bar (which has nowhere
// to go), near the right edge the vertical one; the dividers are as high
// as the row.
TEST_F(MixerTest, TheWheelMovesOnlyTheBarWhereThePointerIs) {
    open(760, 420);
    ASSERT_EQ(window->hScroll->maximum, 0);
    ASSERT_GT(window->vScroll->maximum, 0);
    sendWheel(window, 100, 200, -120 * 40);
    EXPECT_EQ(window->vScroll->position, 0);
    EXPECT_EQ(strips()->content->scrollY, 0);
    EXPECT_EQ(window->hScroll->position, 0);
    sendWheel(window, window->width - 30, 200, -120 * 40);
    EXPECT_EQ(window->vScroll->position, window->vScroll->maximum);
    EXPECT_EQ(strips()->content->scrollY, window->vScroll->maximum);
    // The name labels' bottom is the content's bottom, now in view.
    const int visibleBottom = strips()->y + strips()->height + strips()->content->scrollY;
    EXPECT_GE(visibleBottom, strips()->contentHeight);
    for (CControl* d : all("divider")) {
        EXPECT_EQ(d->y, 0);
        EXPECT_EQ(d->height, strips()->content->height);
    }
    saveScreenshot(window, "mixer_scrolled_down");
}

TEST_F(MixerTest, TheChannelMenuAndTheProgramMenuAreFilledByTag) {
    open();
    auto texts = [&](int tag) {
        CMenu menu(&app, window);
        menu.tag = tag;
        window->channelMenu(&menu);
        std::string s;
        for (int i = 0; menu.itemAt(i); ++i) s += std::string(i ? "|" : "") + menu.itemAt(i)->text.text();
        return s;
    };
    EXPECT_EQ(texts(9), "Add Group");
    EXPECT_EQ(texts(8), "Empty");
    EXPECT_EQ(texts(3), "");
    const std::string programs = texts(4);
    EXPECT_NE(programs.find("Add|Duplicate|Delete|"), std::string::npos) << programs;
    EXPECT_NE(programs.find("Rename..."), std::string::npos) << programs;
    // "Add Group" adds a group wired to the Audio Out, as one step.
    const int children = project->children.count;
    CMenu menu(&app, window);
    menu.tag = 9;
    window->channelMenu(&menu);
    menu.itemAt(0)->onChange->fire(menu.itemAt(0));
    EXPECT_EQ(project->children.count, children + 1);
    EXPECT_STREQ(project->undoName().text(), "Add Group");
    idle();
    EXPECT_EQ(all("fader").size(), 7u);
    CList titles;
    window->addMainMenuTitles(&titles);
    ASSERT_EQ(titles.count, 1);
    CMenuTitle* t = static_cast<CMenuTitle*>(titles.getAt(0));
    EXPECT_STREQ(t->title().text(), "Channel");
    EXPECT_EQ(t->menuKind, 9);
    delete t;
}

TEST_F(MixerTest, AHeaderMenuEditsRenamesAndDeletesItsComponent) {
    open();
    auto texts = [&](CMenu& menu) {
        std::string s;
        for (int i = 0; menu.itemAt(i); ++i) s += std::string(i ? "|" : "") + menu.itemAt(i)->text.text();
        return s;
    };
    synth->hasEditor = false;
    {
        CMenu menu(&app, window);
        strips()->fillHeaderMenu(&menu, synth);
        EXPECT_EQ(texts(menu), "Rename...||Delete");
    }
    group->hasEditor = true;
    CMenu menu(&app, window);
    strips()->fillHeaderMenu(&menu, group);
    EXPECT_EQ(texts(menu), "Edit|Rename...||Delete");
    // The group leaves the project while the menu is open: its "Delete"
    // does nothing.
    project->children.remove(group);
    CMenuItem* del = menu.itemAt(3);
    del->onChange->fire(del);
    EXPECT_EQ(project->undoList.count, 0);
    project->children.add(group);
    CMenu again(&app, window);
    strips()->fillHeaderMenu(&again, synth);
    CMenuItem* d = again.itemAt(2);
    d->onChange->fire(d);
    EXPECT_LT(project->children.indexOf(synth), 0);
    EXPECT_STREQ(project->undoName().text(), "Delete Synth");
    idle();
    EXPECT_EQ(all("fader").size(), 4u);
    project->undo();
    idle();
    EXPECT_EQ(all("fader").size(), 6u);
}

// Another thread applies undo steps (each whole under the engine guard, as
// the GUI thread alone does in the program while audio is stopped):
// inserts, buses and components come and go, are undone and redone, levels
// and folds change, while this thread's idles rebuild the strips, poll them
// and the window paints.
TEST_F(MixerTest, StripsRebuildPollAndPaintWhileStepsRunOnAnotherThread) {
    open(900, 700);
    std::vector<CComp*> sources = {synth, group, in};
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        unsigned n = 5;
        while (!stop.load()) {
            n = n * 1103515245u + 12345u;
            {
                CProjectLock lock(project);
                CComp* c = sources[(n >> 8) % sources.size()];
                CChannel* ch = c->firstOutputChannel();
                // New steps only while nothing waits for a redo: a commit then
                // would free what the undone steps hold, which only the GUI
                // thread does in the program.
                const bool mayCommit = project->undoIndex + 1 >= project->undoList.count;
                unsigned kind = (n >> 16) % 8;
                if (!mayCommit && kind <= 3) kind = 5;
                switch (kind) {
                case 0:
                    if (ch) {
                        CComp* fx = new CComp(project);
                        fx->name = "FX";
                        fx->addOutputChannel()->allocBuffers(project->blockSize);
                        CUndoAction* step = project->beginUndoStep(CStr("Drop"), project, changeStructure);
                        step->recordInsert(fx, &ch->inserts, -1);
                        project->commitUndoStep(step, false);
                    }
                    break;
                case 1:
                    if (ch && ch->inserts.count > 0) {
                        CUndoAction* step = project->beginUndoStep(CStr("Delete"), project, changeStructure);
                        step->recordRemove(static_cast<CComp*>(ch->inserts.getAt(0)), &ch->inserts);
                        project->commitUndoStep(step, false);
                    }
                    break;
                case 2: {
                    CUndoAction* step = project->beginUndoStep(CStr("Delete"), project, changeStructure);
                    if (project->children.indexOf(c) >= 0) step->recordRemove(c, &project->children);
                    project->commitUndoStep(step, false);
                    break;
                }
                case 3:
                    if (project->buses.count < 3) {
                        CGroup* g = new CGroup(project);
                        g->createPorts();
                        g->allocPinBuffers(project->blockSize);
                        CUndoAction* step = project->beginUndoStep(CStr("Add"), project, changeStructure);
                        step->recordInsert(g, &project->buses, -1);
                        project->commitUndoStep(step, false);
                    }
                    break;
                case 4: project->undo(); break;
                case 5: project->redo(); break;
                case 6:
                    if (ch) {
                        ch->volume = static_cast<float>((n >> 4) % 100) / 100.0f;
                        ch->mute = (n & 64) != 0;
                        ch->sends[0]->level = static_cast<float>((n >> 6) % 10) / 10.0f;
                    }
                    break;
                default:
                    page->sectionBits ^= 1 << ((n >> 20) % 3);
                    project->raiseChange(changeStructure);
                    break;
                }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int frames = 0;
    while (frames < 150 || steps.load() < 150) {
        idle();
        if (frames % 4 == 0) {
            window->repaint();
            pumpPending();
        }
        if (++frames > 5000) break;
    }
    stop.store(true);
    editor.join();
    idle();
    EXPECT_GE(steps.load(), 150);
    EXPECT_GT(strips()->rebuilds, 2);
    // What shows is what the project holds.
    EXPECT_TRUE(strips()->stripsLive());
}

// The program selector is a skinned field with the program's name and the
// two arrows, and no glyph of its own: a left press on its left part opens
// the list of programs (a right click the program menu); a divider line
// runs across the top of the client area.
TEST_F(MixerTest, TheProgramSelectorIsAFieldWithTheNameAndArrowsAndALeftPressOpensTheList) {
    const Color savedFill = lookToolBarControls.fillColor, savedSymbol = lookToolBarControls.symbolColor;
    const Color fill = rgbColor(40, 90, 140), symbol = rgbColor(250, 250, 120);
    lookToolBarControls.setFillColor(fill);
    lookToolBarControls.setSymbolColor(symbol);
    open();
    window->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    const CPoint o = window->controlOrigin(window->selector);
    const int w = window->selector->width, h = window->selector->height;
    // No glyph in the symbol colour at the left; the name starts 4 pixels
    // in, where a glyph would stand.
    int glyph = 0, firstInk = -1;
    for (int x = o.x; x < o.x + 30; ++x)
        for (int y = o.y + 2; y < o.y + h - 2; ++y) {
            const Color c = pixelAt(*shot, x, y);
            if (x < o.x + h && c == symbol) ++glyph;
            if (firstInk < 0 && c != fill && c != symbol && x > o.x + 1) firstInk = x - o.x;
        }
    EXPECT_EQ(glyph, 0);
    EXPECT_GE(firstInk, 2);
    EXPECT_LT(firstInk, 10);
    int arrows = 0;
    for (int x = o.x + w - 2 * h; x < o.x + w; ++x)
        for (int y = o.y; y < o.y + h; ++y) arrows += pixelAt(*shot, x, y) == symbol;
    EXPECT_GT(arrows, 6);
    // The divider's lines across the top of the client area.
    CControl* divider = findNamed(window->client, "divider");
    ASSERT_NE(divider, nullptr);
    const CPoint d = window->controlOrigin(divider);
    int lined = 0;
    for (int y = d.y; y < d.y + divider->height; ++y) lined += pixelAt(*shot, d.x + 100, y) != windowFillColor();
    EXPECT_GT(lined, 0);
    saveScreenshot(window, "mixer_program_selector");
    delete shot;
    lookToolBarControls.setFillColor(savedFill);
    lookToolBarControls.setSymbolColor(savedSymbol);

    // A left press at its left: the list of programs, no menu.
    bool menuShown = false, listShown = false;
    CWhenReady closePopup(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            menuShown = dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr;
            listShown = window->selector->popup != nullptr;
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    CLoopWatchdog watchdog(&app, 8000);
    sendMouse(window, WM_LBUTTONDOWN, o.x + 8, o.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, o.x + 8, o.y + 8, 0);
    pumpPending();
    EXPECT_TRUE(closePopup.done);
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(listShown);
    EXPECT_FALSE(watchdog.fired);
}

// However short the window, every strip keeps its sizes: insert and send
// lists of two rows at least, rows of 40, a fader and meter of 160; the
// window scrolls to the rest.
TEST_F(MixerTest, TheStripsKeepTheirSizesAndTheWindowScrolls) {
    CComp* fx = new CComp(project);
    fx->name = "Delay";
    synthChannel(0)->inserts.add(fx);
    for (int height : {420, 600}) {
        open(790, height);
        const CStripLayout full = stripLayout(kHeaderRowHeight, eqSectionHeight(true), 2, 2, 7);
        EXPECT_EQ(strips()->contentHeight, full.height) << height;
        ASSERT_GT(strips()->contentHeight, strips()->height) << height;
        EXPECT_GT(window->vScroll->maximum, 0) << height;
        const std::vector<CControl*> faders = all("fader"), meters = all("meter");
        ASSERT_EQ(faders.size(), meters.size());
        for (size_t i = 0; i < faders.size(); ++i) {
            EXPECT_EQ(faders[i]->height, 160);
            EXPECT_EQ(meters[i]->height, 160);
            EXPECT_EQ(faders[i]->y, faders[0]->y);
        }
        EXPECT_EQ(strips()->tallMeter.lit->height, 160);
        CSlotListPanel* inserts = static_cast<CSlotListPanel*>(all("Inserts")[0]);
        EXPECT_EQ(inserts->height, 40 * 2 + 21) << height;
        CControl* wet = named("wet");
        ASSERT_NE(wet, nullptr);
        EXPECT_EQ(wet->parent->height, 40);
        saveScreenshot(window, height == 420 ? "mixer_window_short" : "mixer_window_default_height");
        delete page->editor;
        page->editor = nullptr;
        window = nullptr;
    }
}

// A floating mixer opens at its stored size, however little of its strips
// that shows.
TEST_F(MixerTest, AFloatingWindowOpensAtItsStoredSize) {
    // The page's rectangle of a fresh page: 256 x 480.
    open(256, 480);
    idle();
    EXPECT_EQ(window->getSize().x, 256);
    EXPECT_EQ(window->getSize().y, 480);
    EXPECT_EQ(page->editorRect.width, 256);
    EXPECT_EQ(page->editorRect.height, 480);
    EXPECT_GT(window->hScroll->maximum, 0);
    EXPECT_GT(window->vScroll->maximum, 0);
}

// A strip cut by the window's foot repaints its meter when the level
// moves: only inside the strip row, never over the scroll bar below it.
TEST_F(MixerTest, AMeterCutByTheWindowsFootPaintsNothingOverTheScrollBar) {
    open(790, 600);
    CControl* meter = nullptr;
    for (CControl* c : all("meter"))
        if (static_cast<CStripMeter*>(c)->channel == synthChannel(0)) meter = c;
    ASSERT_NE(meter, nullptr);
    // The row ends halfway down the meters.
    sizeTo(790, window->getSize().y - (strips()->height - (meter->y + 80)));
    ASSERT_EQ(strips()->height, meter->y + 80);
    window->repaint();
    pumpPending();
    const CPoint o = window->controlOrigin(window->hScroll);
    const CPoint m = window->controlOrigin(meter);
    const int x = m.x + meter->width / 2, y = o.y + window->hScroll->height / 2;
    ASSERT_GT(m.y + meter->height, o.y + window->hScroll->height) << "the meter runs past the bar";
    CBitmap* before = captureWindow(window);
    const Color bar = pixelAt(*before, x, y);
    delete before;
    synthChannel(0)->peakL.set(1.0f);
    synthChannel(0)->peakR.set(1.0f);
    idle();  // the meter repaints itself
    ASSERT_GT(window->paintedLastIdle, 0);
    CBitmap* after = captureWindow(window);
    EXPECT_EQ(pixelAt(*after, x, y), bar);
    saveScreenshot(window, "mixer_meter_cut_by_the_foot");
    delete after;
}

// A look whose "mixvolknob" is a picture: the thumb is that picture at its
// own size, without the grip lines the painted knob gets.
TEST_F(MixerTest, AnImageFilledFaderKnobIsThePictureAtItsOwnSize) {
    CLookImage* image = new CLookImage;
    ASSERT_TRUE(image->loadFile(testDataPath("png/rgb8.png").c_str()));
    CPicture* pic = image->picture();
    ASSERT_TRUE(pic && pic->ok);
    ASSERT_EQ(pic->width, 21);
    ASSERT_EQ(pic->height, 17);
    lookMixVolKnob.setFillImage(image);
    open();
    CChannelFader* fader = static_cast<CChannelFader*>(all("fader")[4]);
    ASSERT_EQ(fader->position, 100);  // the thumb at the top
    window->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    const CPoint o = window->controlOrigin(fader);
    const int left = o.x + 3, top = o.y;
    auto picture = [&](int x, int y) {
        const uint32_t w = pic->pixelWord(x, y);
        return rgbColor(w & 0xff, (w >> 8) & 0xff, (w >> 16) & 0xff);
    };
    // On the grip lines' rows the picture, and right of the thumb's own
    // width (18) the picture's last columns.
    for (int dy : {5, 12})
        for (int dx : {5, 8, 19}) EXPECT_EQ(pixelAt(*shot, left + dx, top + dy), picture(dx, dy)) << dx << "," << dy;
    // Below the picture (17 rows) the fader's ground, not the picture again.
    EXPECT_EQ(pixelAt(*shot, left + 5, top + 19), lookWinBkgnd.fillColor);
    delete shot;
    lookMixVolKnob.setFillImage(nullptr);
    mixerLookColours();
    delete image;
}

// A header names its component on the window's ground: its type's colour
// is not painted by the header itself.
TEST_F(MixerTest, AHeaderPaintsItsNameOnTheWindowsGround) {
    open();
    CStripTitle* title = dynamic_cast<CStripTitle*>(named("Synth"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, componentTypeColour(synth));
    window->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    const CPoint o = window->controlOrigin(title);
    // Between the name and the fold arrow, and at the header's left edge.
    EXPECT_EQ(pixelAt(*shot, o.x + title->width - 22, o.y + 2), lookWinBkgnd.fillColor);
    EXPECT_EQ(pixelAt(*shot, o.x + 1, o.y + 1), lookWinBkgnd.fillColor);
    delete shot;
}

// The program selector's right click opens the program menu.
TEST_F(MixerTest, ARightClickOnTheProgramSelectorOpensTheProgramMenu) {
    open();
    const int before = page->programs.count;
    std::string texts;
    CWhenReady pick(
        &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
        [&] {
            CMenu* menu = dynamic_cast<CMenu*>(shownPopup(&app));
            texts = menuItemTexts(menu);
            CMenuItem* add = menu->itemAt(0);
            if (add && add->text == CStr("Add"))
                menu->activate(add, true);
            else
                menu->close();
        },
        [&] {
            if (CWindow* w = shownPopup(&app)) w->close();
        });
    const CPoint o = window->controlOrigin(window->selector);
    const int x = o.x + 60, y = o.y + 8;
    sendMouse(window, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
    sendMouse(window, WM_RBUTTONUP, x, y, 0);
    pumpPending();
    EXPECT_TRUE(pick.done);
    EXPECT_EQ(texts, "Add|Duplicate|Delete|---|Rename...");
    EXPECT_EQ(page->programs.count, before + 1);
    EXPECT_STREQ(project->undoName().text(), "Show/hide");
}

// "Delete" from the program menu of the shown window: the next idle leaves
// the other programs, the deleted one's successor (or the new last one)
// current, and no fresh default unless the only program went.
TEST_F(MixerTest, DeletingAProgramFromTheMenuLeavesTheOthersAndSelectsItsNeighbour) {
    open();
    struct Case {
        std::vector<const char*> names;
        int current;
        const char* left;  // the programs' names after the idle
        int selected;
    } cases[] = {
        {{"a", "b", "c"}, 2, "a|b", 1},
        {{"a", "b", "c"}, 1, "a|c", 1},
        {{"only"}, 0, "program", 0},
    };
    for (const Case& k : cases) {
        page->clear();
        for (const char* n : k.names) page->addProgram()->setName(CStr(n));
        page->currentProgramIndex = k.current;
        page->raiseChange(changeProgram);
        idle();
        CWhenReady pick(
            &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
            [&] {
                CMenu* menu = dynamic_cast<CMenu*>(shownPopup(&app));
                CMenuItem* del = menu->itemAt(2);
                if (del && del->text == CStr("Delete"))
                    menu->activate(del, true);
                else
                    menu->close();
            },
            [&] {
                if (CWindow* w = shownPopup(&app)) w->close();
            });
        const CPoint o = window->controlOrigin(window->selector);
        sendMouse(window, WM_RBUTTONDOWN, o.x + 60, o.y + 8, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, o.x + 60, o.y + 8, 0);
        pumpPending();
        ASSERT_TRUE(pick.done);
        EXPECT_STREQ(project->undoName().text(), "Delete Program");
        // The same after the step is undone and done again.
        for (const char* pass : {"deleted", "redone"}) {
            if (std::string(pass) == "redone") {
                project->undo();
                idle();
                ASSERT_EQ(page->programs.count, static_cast<int>(k.names.size()));
                project->redo();
            }
            idle();
            idle();
            std::string names;
            for (int i = 0; i < page->programs.count; ++i)
                names += std::string(i ? "|" : "") + page->programAt(i)->getName().text();
            EXPECT_EQ(names, k.left) << pass << ", " << k.names.size() << " programs, deleting " << k.current;
            EXPECT_EQ(page->currentProgramIndex, k.selected) << pass << ", " << names;
            EXPECT_EQ(window->selector->selected, k.selected) << pass << ", " << names;
            EXPECT_EQ(window->selector->virtualCount, page->programs.count) << pass << ", " << names;
        }
    }
}

// A pan box dragged shows the channel's new pan at once (its bar right of
// the centre), not only after the next refresh.
TEST_F(MixerTest, ADraggedPanBoxShowsTheNewPanAtOnce) {
    open();
    CPanBox* pan = static_cast<CPanBox*>(all("Pan")[4]);
    ASSERT_EQ(pan->channel, synthChannel(0));
    const CPoint c = centre(pan);
    setTestClock(clock += 1000);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, c.x + 60, c.y, MK_LBUTTON);
    ASSERT_GT(synthChannel(0)->pan, 0.1f);
    pumpPending();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    const CPoint o = window->controlOrigin(pan);
    const int mid = o.x + pan->width / 2;
    EXPECT_EQ(pixelAt(*shot, mid + 3, o.y + pan->height / 2), lookValue.textColor);
    delete shot;
    sendMouse(window, WM_LBUTTONUP, c.x + 60, c.y);
}

// The page's editor made on the first call, inside the main window's page
// frame when its record names a page, else on the main window itself, also
// when an earlier placing left another parent behind; the show flag toggles
// it.
TEST_F(MixerTest, OpenEditorMakesTheWindowByItsPageAndTheShowFlagTogglesIt) {
    expectWindowsMadeByTheirPage(project, &app, [&](int32_t page, CWindow* leftBehind, CWindow*& madeOn) {
        CMixerPage* p = new CMixerPage(project);
        p->addProgram();
        p->editorRect.page = page;
        p->editorParent = leftBehind;
        p->openEditor(0);
        CMixerWindow* w = mixerWindowOf(p);
        ASSERT_NE(w, nullptr);
        madeOn = w->window;
        EXPECT_FALSE(w->isShown());
        EXPECT_STREQ(w->getTitle().text(), "Mixer");
        p->openEditor(1);
        pumpPending();
        EXPECT_EQ(mixerWindowOf(p), w);
        EXPECT_TRUE(w->isShown());
        p->openEditor(1);
        pumpPending();
        EXPECT_FALSE(w->isShown());
        delete p;  // with its window
    });
}

// A group's fader held while an undo takes the group away and the next
// step frees it: the row takes no input from then on, and the next idle
// lets go of the press and builds the strips again without the group.
TEST_F(MixerTest, AHeldFaderLetsGoWhenTheStepsFreeItsChannel) {
    open();
    project->addGroup();
    idle();
    CComp* added = static_cast<CComp*>(project->children.last());
    ASSERT_EQ(added->type, compGroup);
    CChannelFader* fader = nullptr;
    for (CControl* c : all("fader"))
        if (static_cast<CChannelFader*>(c)->channel == added->firstOutputChannel()) fader = static_cast<CChannelFader*>(c);
    ASSERT_NE(fader, nullptr);
    const CPoint c = centre(fader);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    ASSERT_EQ(window->pressed, fader);
    project->undo();
    idle();
    ASSERT_EQ(window->pressed, fader) << "an undo alone frees nothing: the press goes on";
    // Any step now drops the redo tail with the group and its channel.
    addMixerProgram(page);
    EXPECT_FALSE(controlUsable(fader));
    const int before = strips()->rebuilds;
    sendMouse(window, WM_MOUSEMOVE, c.x, c.y + 40, MK_LBUTTON);
    idle();
    EXPECT_GT(strips()->rebuilds, before);
    EXPECT_EQ(window->pressed, nullptr);
    for (CControl* f : all("fader")) {
        CChannel* ch = static_cast<CChannelFader*>(f)->channel;
        ASSERT_NE(ch, nullptr);
        EXPECT_TRUE(project->children.indexOf(ch->owner) >= 0 || project->buses.indexOf(ch->owner) >= 0);
    }
    EXPECT_EQ(all("fader").size(), 6u);
    sendMouse(window, WM_LBUTTONUP, c.x, c.y + 40);
    idle();
}

// A rebuild that waited for a release lays the window out again: the
// vertical range follows the new row.
TEST_F(MixerTest, ARebuildAtTheReleaseUpdatesTheScrollRanges) {
    open(760, 420);
    const int before = window->vScroll->total;
    ASSERT_EQ(before, strips()->contentHeight);
    CControl* trim = all("Trim")[0];
    const CPoint c = centre(trim);
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    // Four inserts on one channel: every strip gets four insert rows.
    for (int i = 0; i < 4; ++i) {
        CComp* fx = new CComp(project);
        fx->name = "Fx";
        synthChannel(0)->inserts.add(fx);
    }
    page->raiseChange(changeStructure);
    idle();
    ASSERT_EQ(window->pressed, trim);
    ASSERT_EQ(strips()->contentHeight, before) << "the rebuild waits";
    sendMouse(window, WM_LBUTTONUP, c.x, c.y);
    idle();
    EXPECT_GT(strips()->contentHeight, before);
    EXPECT_EQ(window->vScroll->total, strips()->contentHeight);
}

// The header menu's choice looks for its component among the project's
// lists under the model lock: while another thread holds it (a step being
// applied), the choice waits.
TEST_F(MixerTest, TheHeaderMenusChoiceLooksForItsComponentUnderTheModelLock) {
    open();
    CMenu menu(&app, window);
    strips()->fillHeaderMenu(&menu, synth);
    CControl probe(window);
    probe.tag = 99;  // no command: only the look-up
    std::atomic<bool> holding{false};
    std::atomic<int64_t> releasedAt{0};
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    std::thread holder([&] {
        project->engine.lockModel();
        holding.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        releasedAt.store(now());
        project->engine.unlockModel();
    });
    while (!holding.load()) std::this_thread::yield();
    strips()->onHeaderMenu(&probe);
    const int64_t doneAt = now();
    holder.join();
    EXPECT_GE(doneAt, releasedAt.load());
}
