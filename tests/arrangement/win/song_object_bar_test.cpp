// The song window's object-bar under Xvfb: the part bar and the track bar
// built from the selection, fields that write the selection, and a rebuild
// that waits while a field is being typed into.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/object_bar_actions.h"
#include "arrangement/object_bar_routing.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_view.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/synth.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

class SongBarTest : public SongWindowTest {
protected:
    void SetUp() override {
        holdKeys({});
        setTestClock(clock);
        SongWindowTest::SetUp();
        song.seq->options[kOptObjectBar] = 1;
    }
    void TearDown() override {
        holdKeys({});
        restoreClock();
    }
    void open(int width = 900, int height = 420) {
        song.seq->editorRect = CEditorRect{30, 30, width, height, 0, 0, -1, -1, {0, 0, 0}};
        openAt(makeRect(30, 30, 30 + width, 30 + height));
    }
    // The window mapped and painted before it is captured.
    void shot(const char* name) {
        for (int i = 0; i < 10; ++i) {
            idle();
            Sleep(20);
        }
        saveScreenshot(view, name);
    }
    // Clicks the routing field (a real click: the field's mouse release
    // opens the menu) and hands the shown menu to use, which closes it or
    // chooses an item; a menu left open is closed.
    void withRoutingMenu(CControl* field, const std::function<void(CMenu*)>& use) {
        CWhenReady act(
            &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
            [&] { use(dynamic_cast<CMenu*>(shownPopup(&app))); },
            [&] {
                if (CWindow* w = shownPopup(&app)) w->close();
            });
        const CRect r = field->getRectInWindow();
        clickAt(view, r.left + 10, r.top + 6);
        pumpPending();
    }
    // Clicks the routing field and chooses its menu's first item whose text
    // contains want; answers whether that item was ticked.
    bool chooseRouting(CControl* field, const std::string& want, std::string* text = nullptr) {
        bool ticked = false, found = false;
        withRoutingMenu(field, [&](CMenu* menu) {
            for (int i = 0; CMenuItem* item = menu->itemAt(i); ++i)
                if (std::string(item->text.text()).find(want) != std::string::npos) {
                    found = true;
                    ticked = item->checkMark;
                    if (text) *text = item->text.text();
                    menu->activate(item, true);
                    return;
                }
            menu->close();
        });
        EXPECT_TRUE(found) << want;
        return ticked;
    }
    // Clicks the routing field and gives its menu's item texts (separators
    // as "-"), closing the menu.
    std::vector<std::string> routingMenuTexts(CControl* field) {
        std::vector<std::string> texts;
        withRoutingMenu(field, [&](CMenu* menu) {
            for (int i = 0; CMenuItem* item = menu->itemAt(i); ++i)
                texts.push_back(item->itemKind == menuItemSeparator ? std::string("-") : item->text.text());
            menu->close();
        });
        return texts;
    }
    CControl* byName(const char* name) {
        std::vector<CControl*> all;
        collect(view->objectBar, all);
        for (CControl* c : all)
            if (c->name == name) return c;
        return nullptr;
    }
    CControl* byHint(const char* hint) {
        std::vector<CControl*> all;
        collect(view->objectBar, all);
        for (CControl* c : all)
            if (c->hint == hint) return c;
        return nullptr;
    }
    CAudioEvent* audioPart(CTrack* t, int32_t start, int32_t reverse) {
        CAudioPart* p = song.part<CAudioPart>(t, start, 960);
        p->flags |= kPartSelected;
        CAudioEvent* e = song.clip(p, 0, memoryWave(4410, 44100), 0, 4409);
        e->direction = reverse;
        return e;
    }
    uint32_t clock = 50000;
};

}  // namespace

TEST_F(SongBarTest, PartBarOfThreeClipsShowsNoDirectionWhenTheyDiffer) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioEvent* a = audioPart(t, 0, 0);
    CAudioEvent* b = audioPart(t, 3840, 1);
    CAudioEvent* c = audioPart(t, 7680, 1);
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kParts);
    CComboBox* direction = dynamic_cast<CComboBox*>(byHint("Direction"));
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->selected, -1);
    ASSERT_NE(byHint("Resample"), nullptr);
    EXPECT_EQ(byHint("Coarse"), nullptr);  // Normal mode
    EXPECT_EQ(byHint("Length"), nullptr);
    ASSERT_NE(byHint("Part color"), nullptr);
    shot("song_object_bar_parts");
    // Choosing "Rev" reverses every clip at once, no undo step, the song
    // marked changed; the bar shows it.
    const int steps = song.root->undoList.count;
    song.root->modified = false;
    direction->selected = 1;
    direction->onChange->fire(direction);
    EXPECT_EQ(a->direction, 1);
    EXPECT_EQ(b->direction, 1);
    EXPECT_EQ(c->direction, 1);
    EXPECT_EQ(steps, song.root->undoList.count);
    EXPECT_TRUE(song.root->modified);
    idle();
    direction = dynamic_cast<CComboBox*>(byHint("Direction"));
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->selected, 1);
    // Stretch shows Coarse and Fine.
    CComboBox* resample = static_cast<CComboBox*>(byHint("Resample"));
    song.root->modified = false;
    resample->selected = 2;
    resample->onChange->fire(resample);
    idle();
    EXPECT_NE(byHint("Coarse"), nullptr);
    EXPECT_NE(byHint("Fine"), nullptr);
    EXPECT_EQ(a->stretchMode, 2);
    EXPECT_EQ(steps, song.root->undoList.count);
    EXPECT_TRUE(song.root->modified);
}

TEST_F(SongBarTest, DirectionAndResampleReachTheSelectedClipsOfEveryLaneOfTheProgram) {
    CTrack* t = song.addTrack(kTrackAudio);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* hidden = song.addTrack(kTrackAudio);
    hidden->folder = folder;
    folder->flags &= ~kTrackRowsOpen;
    CAudioEvent* a = audioPart(t, 0, 0);
    CAudioEvent* h = audioPart(hidden, 0, 0);  // selected, in the closed folder
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kParts);
    CComboBox* direction = dynamic_cast<CComboBox*>(byHint("Direction"));
    ASSERT_NE(direction, nullptr);
    direction->selected = 1;
    direction->onChange->fire(direction);
    EXPECT_EQ(a->direction, 1);
    EXPECT_EQ(h->direction, 1);
    idle();
    CComboBox* resample = dynamic_cast<CComboBox*>(byHint("Resample"));
    ASSERT_NE(resample, nullptr);
    resample->selected = 1;
    resample->onChange->fire(resample);
    EXPECT_EQ(a->stretchMode, 1);
    EXPECT_EQ(h->stretchMode, 1);
}

TEST_F(SongBarTest, NothingSelectedLeavesTheTrackColourAndTypingWaitsForTheRebuild) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags &= ~kTrackSelected;
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kTracks);
    EXPECT_NE(byHint("Track color"), nullptr);
    EXPECT_EQ(byHint("Track Name"), nullptr);
    EXPECT_EQ(byHint("Shuffle Amount"), nullptr);
    keys->flags |= kTrackSelected;
    song.seq->raiseChange(changeSeqSelection);
    idle();
    CControl* name = byHint("Track Name");
    ASSERT_NE(name, nullptr);
    EXPECT_NE(byHint("MIDI Output Channel"), nullptr);
    EXPECT_NE(byHint("Shuffle Amount"), nullptr);
    shot("song_object_bar_track");
    // Typing: a selection change meanwhile does not rebuild under the field.
    const CRect r = name->getRectInWindow();
    const int x = r.left + 10, y = r.top + 5;
    setTestClock(clock += 1000);
    clickAt(view, x, y);
    setTestClock(clock + 100);
    clickAt(view, x, y);
    ASSERT_EQ(view->focused, name);
    typeText(view, "Lead");
    const int32_t rebuilds = view->objectBar->rebuilds;
    song.seq->raiseChange(changeSeqSelection);
    idle();
    EXPECT_EQ(view->objectBar->rebuilds, rebuilds);
    EXPECT_EQ(view->focused, name);
    sendKeyDown(view, VK_RETURN);
    EXPECT_EQ(keys->getName(), CStr("Lead"));
}

TEST_F(SongBarTest, TheSourceMenuTicksConnectedSourcesAndTogglesTheirCables) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    CComp* in = new CComp(song.root);
    in->name = "Keyboard";
    CMidiBuffer* pin = in->addMidiOutput();
    song.root->children.add(in);
    open();
    CControl* field = byHint("MIDI Input");
    ASSERT_NE(field, nullptr);
    // The menu runs its own loop: its first item is chosen from inside it.
    auto choose = [&] {
        bool ticked = !sourceConnected(keys, pin);
        CStr text;
        CWhenReady pick(
            &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
            [&] {
                CMenu* menu = dynamic_cast<CMenu*>(shownPopup(&app));
                CMenuItem* item = menu->itemAt(0);
                text = item->text;
                ticked = item->checkMark;
                menu->activate(item, true);
            },
            [&] {
                if (CWindow* w = shownPopup(&app)) w->close();
            });
        view->objectBar->showSourceMenu(field, 0, 0, mouseLeft);
        pumpPending();
        EXPECT_TRUE(pick.done);
        EXPECT_EQ(text, CStr("Keyboard"));
        return ticked;
    };
    EXPECT_FALSE(choose());  // not ticked: the cable is made
    EXPECT_TRUE(sourceConnected(keys, pin));
    EXPECT_STREQ(song.root->undoName().text(), "MIDI Cable");
    EXPECT_TRUE(choose());  // ticked now: the cable goes
    EXPECT_FALSE(sourceConnected(keys, pin));
    // A real release on the field opens the menu below the field.
    CPoint menuAt = makePoint(-1, -1);
    CWhenReady where(
        &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
        [&] {
            CMenu* menu = dynamic_cast<CMenu*>(shownPopup(&app));
            menuAt = menu->getPosition(false);
            menu->close();
        },
        [&] {
            if (CWindow* w = shownPopup(&app)) w->close();
        });
    const CRect r = field->getRectInWindow();
    const CPoint origin = view->getPosition(false);
    clickAt(view, r.left + 40, r.top + 6);
    pumpPending();
    EXPECT_TRUE(where.done);
    EXPECT_EQ(menuAt.x, origin.x + r.left);
    EXPECT_EQ(menuAt.y, origin.y + r.bottom);
}

// The input field names the source pin of every cable into the track's
// MIDI input, in the cables' order: a device by its pin, another track by
// its name.
TEST_F(SongBarTest, TheMidiInputFieldNamesTheSourcePinsOfItsCables) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* other = song.addTrack(kTrackInstrument);
    other->setName("Lead");
    keys->flags |= kTrackSelected;
    CComp* in = new CComp(song.root);
    in->name = "Keyboard";
    in->addMidiOutput();
    CMidiBuffer* second = in->addMidiOutput();
    song.root->children.add(in);
    CMidiBuffer* target = keys->firstMidiInput();
    target->owner->midiCables.add(in->newMidiCable(target->owner, second, target));
    target->owner->midiCables.add(song.seq->newMidiCable(target->owner, other->firstMidiOutput(), target));
    EXPECT_STREQ(inputFieldText(song.seq, keys, true).text(), "Keyboard, Lead");
    EXPECT_STREQ(inputFieldText(song.seq, other, true).text(), "");
}

// One instrument track: the chord and arpeggiator sections switch the
// track's components (a stopped arpeggiator is asked to start), and the
// MIDI output field names what it feeds and toggles it from its menu.
TEST_F(SongBarTest, AnInstrumentTrackShowsChordsArpeggiatorAndItsMidiOutput) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    CTrack* voice = song.addTrack(kTrackAudio);
    voice->setName("Voice");
    voice->flags &= ~kTrackSelected;
    CComp* synth = new CComp(song.root);
    synth->name = "Synth";
    synth->addMidiInput();
    song.root->children.add(synth);
    open();
    ASSERT_NE(keys->chord, nullptr);
    ASSERT_NE(keys->arpeggiator, nullptr);
    CControl* chords = byHint("Chords on/off");
    CControl* arp = byHint("Arpeggiator on/off");
    ASSERT_NE(chords, nullptr);
    ASSERT_NE(arp, nullptr);
    CControl* output = byName("MIDI Output");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(byName("Audio recording Output"), nullptr);
    EXPECT_EQ(byHint("Audio recording Input"), nullptr);
    const int chordPower = keys->chord->power;
    CRect r = chords->getRectInWindow();
    clickAt(view, r.left + 6, r.top + 6);
    EXPECT_NE(keys->chord->power, chordPower);
    keys->arpeggiator->setPower(0);
    r = arp->getRectInWindow();
    clickAt(view, r.left + 6, r.top + 6);
    EXPECT_EQ(keys->arpeggiator->switchOnRequested.load(), 1) << "asked to start, not started";
    keys->arpeggiator->switchOnRequested.store(0);
    keys->arpeggiator->setPower(1);
    clickAt(view, r.left + 6, r.top + 6);
    EXPECT_EQ(keys->arpeggiator->power, 0);
    // The destination menu: choosing the synth cables the track to it.
    EXPECT_FALSE(chooseRouting(output, "Synth"));
    ASSERT_NE(synth->findMidiCable(keys->firstMidiOutput(), synth->firstMidiInput()), nullptr);
    EXPECT_STREQ(song.root->undoName().text(), "MIDI connection");
    idle();
    output = byName("MIDI Output");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->hint, CStr("Synth")) << "the hint names what the output feeds";
    shot("song_object_bar_instrument_track");
    EXPECT_TRUE(chooseRouting(output, "Synth"));
    EXPECT_EQ(synth->findMidiCable(keys->firstMidiOutput(), synth->firstMidiInput()), nullptr);
    // After a separator the audio tracks: the MIDI goes to the track.
    CMidiBuffer* voiceIn = voice->firstMidiInput();
    ASSERT_NE(voiceIn, nullptr);
    EXPECT_FALSE(chooseRouting(output, "Voice"));
    EXPECT_NE(voiceIn->owner->findMidiCable(keys->firstMidiOutput(), voiceIn), nullptr);
    EXPECT_TRUE(chooseRouting(output, "Voice"));
    EXPECT_EQ(voiceIn->owner->findMidiCable(keys->firstMidiOutput(), voiceIn), nullptr);
}

TEST_F(SongBarTest, TheMidiOutputMenuTicksTheTracksTheFirstSelectedTrackFeeds) {
    CTrack* first = song.addTrack(kTrackInstrument);
    CTrack* second = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    drums->setName("Drums");
    first->flags |= kTrackSelected;
    second->flags |= kTrackSelected;
    drums->flags &= ~kTrackSelected;
    CMidiBuffer* in = drums->firstMidiInput();
    ASSERT_NE(nullptr, in);
    in->owner->midiCables.add(in->owner->newMidiCable(in->owner, first->firstMidiOutput(), in));
    open();
    CControl* output = byName("MIDI Output");
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(chooseRouting(output, "Drums"));
}

TEST_F(SongBarTest, TheChordsButtonTogglesEverySelectedTracksChordsOnItsOwn) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    a->flags |= kTrackSelected;
    b->flags &= ~kTrackSelected;
    open();
    ASSERT_NE(a->chord, nullptr);
    ASSERT_NE(b->chord, nullptr);
    a->chord->setPower(1);
    b->chord->setPower(0);
    CControl* chords = byHint("Chords on/off");
    ASSERT_NE(chords, nullptr);
    const CRect r = chords->getRectInWindow();
    clickAt(view, r.left + 6, r.top + 6);
    EXPECT_EQ(a->chord->power, 0);
    // With both tracks selected (the bar then shows no chord section) the
    // button's action turns each track's chords the other way.
    b->flags |= kTrackSelected;
    b->chord->setPower(1);
    song.seq->raiseChange(changeSeqSelection);
    idle();
    view->objectBar->onChordPower(nullptr);
    EXPECT_EQ(a->chord->power, 1);
    EXPECT_EQ(b->chord->power, 0);
    view->objectBar->onChordPower(nullptr);
    EXPECT_EQ(a->chord->power, 0);
    EXPECT_EQ(b->chord->power, 1);
}

// An audio track: the audio input field's menu lists the components'
// channels and toggles the cable into the track; the output field's menu
// toggles the track's channel into a component's input; one step each.
TEST_F(SongBarTest, AnAudioTrackRoutesItsInputAndOutputFromTheFields) {
    CTrack* voice = song.addTrack(kTrackAudio);
    voice->flags |= kTrackSelected;
    CComp* mic = new CComp(song.root);
    mic->name = "Mic";
    CChannel* micOut = mic->addOutputChannel();
    CAudioInPin* busIn = mic->addAudioInput();
    song.root->children.add(mic);
    open();
    CControl* input = byName("Audio recording Input");
    CControl* output = byName("Audio recording Output");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_NE(byHint("Record Format"), nullptr);
    EXPECT_EQ(byHint("MIDI Input"), nullptr);
    std::string text;
    EXPECT_FALSE(chooseRouting(input, "Mic", &text));
    EXPECT_EQ(text.substr(0, 3), "Mic");
    EXPECT_TRUE(sourceConnected(voice, micOut));
    EXPECT_STREQ(song.root->undoName().text(), "Audio Cable");
    EXPECT_TRUE(chooseRouting(input, "Mic", &text));
    EXPECT_FALSE(sourceConnected(voice, micOut));
    song.root->undo();
    EXPECT_TRUE(sourceConnected(voice, micOut)) << "each choice is its own step";
    idle();
    output = byName("Audio recording Output");
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(chooseRouting(output, "Mic", &text));
    EXPECT_EQ(text.substr(0, 3), "Mic");
    EXPECT_NE(mic->findAudioCable(voice->firstOutputChannel(), busIn), nullptr);
    EXPECT_STREQ(song.root->undoName().text(), "Audio Cable");
    shot("song_object_bar_audio_track");
    song.root->undo();
    EXPECT_EQ(mic->findAudioCable(voice->firstOutputChannel(), busIn), nullptr);
}

// The output field of an audio or drum track offers the inputs of the
// other components only: no track's input (the song's own), so a track is
// never cabled into itself or another track from there.
TEST_F(SongBarTest, TheOutputFieldOffersNoTracksInput) {
    CTrack* voice = song.addTrack(kTrackAudio);
    CTrack* bass = song.addTrack(kTrackAudio);
    CTrack* drums = song.addTrack(kTrackDrum);
    CComp* mic = new CComp(song.root);
    mic->name = "Mic";
    mic->addAudioInput();
    song.root->children.add(mic);
    for (CTrack* t : {voice, drums}) {
        for (CTrack* o : {voice, bass, drums}) o->flags &= ~kTrackSelected;
        t->flags |= kTrackSelected;
        if (view) {
            song.seq->raiseChange(changeSeqSelection);
            idle();
        } else {
            open();
        }
        CControl* output = byName("Audio recording Output");
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(routingMenuTexts(output), std::vector<std::string>({"Mic "})) << t->getName().text();
    }
}

// The part bar's Move, length and Transpose buttons and the colour swatch,
// clicked: each button is one undo step on every selected part.
TEST_F(SongBarTest, PartButtonsMoveResizeAndTransposeTheSelectedParts) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 3840, 3840);
    CMidiPart* b = song.part<CMidiPart>(t, 11520, 3840);
    song.note(a, 0, 60, 100, 240);
    song.note(b, 0, 120, 100, 240);
    a->flags |= kPartSelected;
    b->flags |= kPartSelected;
    t->flags &= ~kTrackSelected;
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kParts);
    const int32_t step = song.seq->grid->snapStep();
    ASSERT_GT(step, 1);
    auto click = [&](CControl* c) {
        ASSERT_NE(c, nullptr);
        const CRect r = c->getRectInWindow();
        clickAt(view, r.left + 4, r.top + 4);
        pumpPending();
        idle();
    };
    auto byTag = [&](int32_t tag) -> CControl* {
        std::vector<CControl*> all;
        collect(view->objectBar, all);
        for (CControl* c : all)
            if (c->tag == tag && dynamic_cast<CButton*>(c)) return c;
        return nullptr;
    };
    click(byHint("Move Right"));
    EXPECT_EQ(a->start, 3840 + step);
    EXPECT_EQ(b->start, 11520 + step);
    click(byHint("Move Left"));
    click(byHint("Move Left"));
    EXPECT_EQ(a->start, 3840 - step);
    click(byHint("Transpose Up"));
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(a->firstEvent())->message), 61);
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(b->firstEvent())->message), 121);
    EXPECT_STREQ(song.root->undoName().text(), "Transpose");
    click(byHint("Transpose Up octave"));
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(b->firstEvent())->message), 127);
    song.root->undo();
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(b->firstEvent())->message), 121);
    idle();
    // Move and Length are 16 x 18 glyph buttons of the window.
    CGlyphButton* longer = dynamic_cast<CGlyphButton*>(byTag(12));
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(16, longer->width);
    EXPECT_EQ(18, longer->height);
    EXPECT_TRUE(longer->hoverAware);
    click(byTag(12));  // longer
    EXPECT_EQ(a->length, 3840 + step);
    EXPECT_EQ(b->length, 3840 + step);
    click(byTag(11));  // shorter
    EXPECT_EQ(a->length, 3840);
    // The swatch opens the colour menu.
    bool opened = false;
    CWhenReady look(
        &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
        [&] {
            CMenu* menu = dynamic_cast<CMenu*>(shownPopup(&app));
            opened = menu->itemAt(0) && std::string(menu->itemAt(0)->text.text()) == "Random";
            menu->close();
        },
        [&] {
            if (CWindow* w = shownPopup(&app)) w->close();
        });
    CControl* swatch = byName("Color");
    ASSERT_NE(swatch, nullptr);
    const CRect r = swatch->getRectInWindow();
    clickAt(view, r.left + 10, r.top + 6);
    pumpPending();
    EXPECT_TRUE(opened);
}

// A part button held down is a filled face in the look's highlight colour
// (not the pushed toolbar switches' fill), its arrow on top.
TEST_F(SongBarTest, APressedPartButtonIsFilledInTheLooksHighlightColour) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 3840, 3840);
    a->flags |= kPartSelected;
    t->flags &= ~kTrackSelected;
    struct Restore {
        CLookElement menuSel = lookMenuSel, pushed = lookToolBarControlsPushed;
        ~Restore() {
            lookMenuSel = menuSel;
            lookToolBarControlsPushed = pushed;
        }
    } restore;
    const Color highlight = rgbColor(230, 120, 10), pushed = rgbColor(10, 120, 230);
    lookMenuSel.setFillColor(highlight);
    lookToolBarControlsPushed.setFillColor(pushed);
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kParts);
    CGlyphButton* longer = nullptr;
    std::vector<CControl*> all;
    collect(view->objectBar, all);
    for (CControl* c : all)
        if (c->tag == 12 && dynamic_cast<CGlyphButton*>(c)) longer = static_cast<CGlyphButton*>(c);
    ASSERT_NE(longer, nullptr);
    const CRect r = longer->getRectInWindow();
    sendMouse(view, WM_LBUTTONDOWN, r.left + 4, r.top + 4, MK_LBUTTON);
    ASSERT_EQ(view->pressed, longer);
    view->repaint();
    std::unique_ptr<CBitmap> held(captureWindow(view));
    sendMouse(view, WM_LBUTTONUP, r.left + 4, r.top + 4);
    idle();
    EXPECT_EQ(pixelAt(*held, r.left + 2, r.top + 1), highlight);
    EXPECT_EQ(pixelAt(*held, r.left + 1, r.top + r.bottom - r.top - 3), highlight);
}

TEST_F(SongBarTest, TheProgramFieldChoosesAndFollowsTheInstrumentsProgram) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    CSynth* synth = new CSynth(song.root);
    synth->createPorts();  // the 32 factory programs
    song.root->children.add(synth);
    synth->midiCables.add(synth->newMidiCable(synth, keys->firstMidiOutput(), synth->firstMidiInput()));
    open();
    CComboBox* field = dynamic_cast<CComboBox*>(byName("Program"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(0, field->selected);
    EXPECT_STREQ(synth->programName(3).text(), field->getItem(3).text());
    // A wheel step with Ctrl on the field: the next program.
    const CRect r = field->getRectInWindow();
    sendWheel(view, r.left + 20, r.top + 6, -120, MK_CONTROL);
    idle();
    EXPECT_EQ(1, synth->currentProgramIndex);
    // A program chosen elsewhere shows at the next idle.
    synth->setProgram(5);
    idle();
    EXPECT_EQ(5, field->selected);
    EXPECT_FALSE(field->pollChanged());
    // A change of the program at the same index (renamed in place) counts.
    synth->setProgramName(5, CStr("Renamed"));
    synth->raiseChange(changeProgram);
    EXPECT_TRUE(field->pollChanged());
    EXPECT_FALSE(field->pollChanged());
    shot("song_object_bar_program");
}
