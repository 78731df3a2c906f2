// The new-project templates: tracks, names, colours, parts, devices and cables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/track_templates.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/audio_pin.h"
#include "engine/midi_buffer.h"
#include "instruments/synth.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

namespace {

// A song whose project has the device components a new project has.
struct TemplateSong : Song {
    // With devices false the constructor stops here: the three device pointers stay null, so a
    // test may read audioOut only in a song built with true.
    explicit TemplateSong(bool devices) {
        if (!devices) return;
        midiIn = new CMidiIn(root);
        midiIn->createPorts();
        root->children.add(midiIn);
        audioIn = new CAudioIn(root);
        audioIn->channelEnabled[0] = audioIn->channelEnabled[1] = 1;
        audioIn->createPorts();
        root->children.add(audioIn);
        audioOut = new CAudioOut(root);
        audioOut->channelEnabled[0] = audioOut->channelEnabled[1] = 1;
        audioOut->createPorts();
        root->children.add(audioOut);
    }
    // Names come in track list order, so comparing the whole vector checks the number and order of
    // the tracks as well as their text.
    std::vector<std::string> names() {
        std::vector<std::string> n;
        for (CTrack* t : listItems<CTrack>(seq->tracks)) n.push_back(t->getName().text());
        return n;
    }
    int count(int type) {
        int n = 0;
        for (CComp* c : listItems<CComp>(root->children)) n += c->type == type ? 1 : 0;
        return n;
    }
    CMidiIn* midiIn = nullptr;
    CAudioIn* audioIn = nullptr;
    CAudioOut* audioOut = nullptr;
};

// The order matters as much as the values: the tests step through it with (first + i) % 8, so an
// entry added or moved here has to match the order in which new tracks take their colours, and the
// 8 has to follow the size.
const int32_t kTplPalette[8] = {0x00A36443, 0x000000C2, 0x00D1B709, 0x007DA110,
                                0x00B3ABAB, 0x006D908E, 0x009A9143, 0x0026A486};

// Gives -1 for a colour outside the palette. Callers assert the result is 0 or more before they
// calculate with it, because (-1 + 0) % 8 is -1 in C++ and would read in front of the array.
int tplPaletteIndex(int32_t colour) {
    for (int i = 0; i < 8; ++i)
        if (kTplPalette[i] == colour) return i;
    return -1;
}

// What every template track has by its type, as a new track of the
// add-track command has it (but for names and cables); "" when it has.
std::string tplTrackShortfall(CSequencer* seq, CTrack* t) {
    const int type = t->trackType;
    const bool instrument = type == kTrackInstrument, audio = type == kTrackAudio, drum = type == kTrackDrum;
    std::string out;
    // Misses are collected rather than stopping at the first, so one failed comparison names them
    // all, for example "midi-out colour ".
    auto need = [&](bool ok, const char* what) {
        if (!ok) out += std::string(what) + " ";
    };
    need(t->midiInputs.count == 1, "midi-in");
    // A drum track has no MIDI output but does have an output channel; an instrument track is the
    // other way round, and an audio track has both.
    need(t->midiOutputs.count == ((instrument || audio) ? 1 : 0), "midi-out");
    need(t->audioInputs.count == (audio ? 1 : 0), "audio-in");
    need(t->outputChannels.count == ((audio || drum) ? 1 : 0), "channel");
    // The sequencer processes the pins: they are in its lists too.
    need(!t->firstMidiInput() || seq->midiInputs.indexOf(t->firstMidiInput()) >= 0, "seq-midi-in");
    // A pin that is absent passes this and the next checks: the counts above have already decided
    // whether its type should have one, and the test for null keeps the lookups from following it.
    need(!t->firstMidiOutput() || seq->midiOutputs.indexOf(t->firstMidiOutput()) >= 0, "seq-midi-out");
    need(!t->firstOutputChannel() || seq->outputChannels.indexOf(t->firstOutputChannel()) >= 0, "seq-channel");
    need(!t->firstOutputChannel() || t->firstOutputChannel()->bufferL, "channel-buffers");
    need(!t->firstAudioInput() || t->firstAudioInput()->bufferL, "audio-in-buffers");
    need(tplPaletteIndex(t->colour) >= 0, "colour");
    // The lane stays null unless there is exactly one, so a missing or an extra lane is reported
    // by name below instead of being read through a null or arbitrary pointer.
    CControllerLane* lane = t->controllerLanes.count == 1 ? static_cast<CControllerLane*>(t->controllerLanes.getAt(0))
                                                          : nullptr;
    if (instrument) need(lane && lane->laneKind == kKindVelocity && lane->getName() == "Velocity", "velocity-lane");
    if (audio)
        need(lane && lane->laneKind == kKindParam && lane->target == reinterpret_cast<CComp*>(t->firstOutputChannel()) &&
                 lane->outputKind == kLaneOutputParam && lane->number == 0 && lane->automationList == 0,
             "param-lane");
    // The kit's pad rows add 20 pixels each to the open height of 64.
    if (drum)
        need(t->controllerLanes.count == 0 && t->noteViewHeight == 64 + 20 * drumPadCount(t) && t->noteViewScroll == 0,
             "drum-view");
    return out;
}

// Null stands for no lane, no part or more than one part, so a non-null result also proves that
// the track holds a single part.
CPart* tplOnlyPart(Song& s, CTrack* t) {
    CLane* l = s.lane(t);
    return l && l->parts.count == 1 ? static_cast<CPart*>(l->parts.getAt(0)) : nullptr;
}

}  // namespace

TEST(TrackTemplates, MidiSequencerAndRecorderNamesCablesAndColours) {
    TemplateSong song(true);
    // This template returns no component to show, unlike the guitar project, which returns its
    // amp.
    EXPECT_EQ(setupTrackTemplate(song.seq, 3), nullptr);
    ASSERT_EQ(song.names(), std::vector<std::string>({"Instrument1", "Instrument2", "Instrument3", "Instrument4",
                                                      "Instrument5", "Instrument6", "Instrument7", "Instrument8"}));
    // The palette goes on from wherever earlier tracks of the run left it.
    const int first = tplPaletteIndex(song.seq->trackAt(0)->colour);
    ASSERT_GE(first, 0);
    for (int i = 0; i < 8; ++i) {
        CTrack* t = song.seq->trackAt(i);
        // With first = 6 the tracks take entries 6, 7, 0, 1 and so on, up to 5 for the eighth.
        EXPECT_EQ(t->colour, kTplPalette[(first + i) % 8]) << i;
        EXPECT_EQ(t->midiCables.count, 1) << i;
        // Only the two low bits are compared, so other flags may be set. The first track alone has
        // both, and it is also the only one that starts with a part.
        EXPECT_EQ(t->flags & 3, i == 0 ? 3 : 0);
        EXPECT_EQ(song.lane(t)->parts.count, i == 0 ? 1 : 0);
    }
    CPart* p = tplOnlyPart(song, song.seq->trackAt(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->start, 0);
    // One 4/4 bar: four quarter notes of 960 ticks.
    EXPECT_EQ(p->length, 3840);
    EXPECT_EQ(std::string(p->getName().text()), "Instrument1");

    TemplateSong rec(true);
    setupTrackTemplate(rec.seq, 4);
    ASSERT_EQ(rec.seq->trackCount(), 8);
    EXPECT_EQ(rec.names()[0], "Audio 1");
    EXPECT_EQ(rec.names()[7], "Audio 8");
    // The second song goes on where the first stopped: eight tracks used entries first to first +
    // 7, so the ninth colour is back at first.
    EXPECT_EQ(rec.seq->trackAt(0)->colour, kTplPalette[(first + 8) % 8]);
    for (CTrack* t : listItems<CTrack>(rec.seq->tracks)) {
        EXPECT_EQ(t->audioCables.count, 1);
        // Asserted, not just expected, because the next line casts and reads item 0.
        ASSERT_EQ(t->controllerLanes.count, 1);
        EXPECT_EQ(static_cast<CControllerLane*>(t->controllerLanes.getAt(0))->automationList, 0);
    }
    EXPECT_EQ(rec.audioOut->audioCables.count, 8);
}

TEST(TrackTemplates, WithoutDevicesTheTracksHaveNoCables) {
    TemplateSong song(false);
    setupTrackTemplate(song.seq, 3);
    ASSERT_EQ(song.seq->trackCount(), 8);
    // The same template gives every track one MIDI cable when the devices exist; here the eight
    // tracks must still be made, only unconnected.
    for (CTrack* t : listItems<CTrack>(song.seq->tracks)) EXPECT_EQ(t->midiCables.count, 0);
}

TEST(TrackTemplates, DefaultPlaysItsSynthesizerWithoutMidiIn) {
    TemplateSong song(true);
    setupTrackTemplate(song.seq, 1);
    ASSERT_EQ(song.names(), std::vector<std::string>({"noname"}));
    CTrack* t = song.seq->trackAt(0);
    // The project does have a MIDI input, so this shows that the template leaves the track
    // unconnected on purpose rather than for want of a device.
    EXPECT_EQ(t->midiCables.count, 0);
    EXPECT_EQ(t->flags & 3, 3);
    EXPECT_EQ(song.seq->options[kOptMixerStrip], 1);
    ASSERT_NE(tplOnlyPart(song, t), nullptr);
    // The search goes by class, not by name or position, and keeps the last synth it meets; null
    // means the template added none.
    CSynth* synth = nullptr;
    for (CComp* c : listItems<CComp>(song.root->children))
        if (CSynth* s = dynamic_cast<CSynth*>(c)) synth = s;
    ASSERT_NE(synth, nullptr);
    ASSERT_EQ(synth->midiCables.count, 1);
    // The cable is held by the synth it feeds and names the track's output pin as its source,
    // which is why the track's own cable list above is empty.
    EXPECT_EQ(static_cast<CMidiCable*>(synth->midiCables.getAt(0))->sourcePin, t->firstMidiOutput());
    EXPECT_EQ(song.audioOut->audioCables.count, 1);
}

TEST(TrackTemplates, GuitarProjectAmpIsAnInsertAndReverbABus) {
    TemplateSong song(true);
    CComp* shown = setupTrackTemplate(song.seq, 5);
    ASSERT_EQ(song.names(), std::vector<std::string>({"Drum", "Guitar"}));
    CTrack* drum = song.seq->trackAt(0);
    CTrack* guitar = song.seq->trackAt(1);
    EXPECT_EQ(drum->flags & 3, 0);
    EXPECT_EQ(guitar->flags & 3, 3);
    CPart* dp = tplOnlyPart(song, drum);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->type, kPartDrum);
    // The guitar track is the one with both low flags set, so the drum part must not start
    // selected.
    EXPECT_EQ(dp->flags & kPartSelected, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown->getName().text()), "Guitar Amp");
    CChannel* ch = guitar->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->inserts.count, 1);
    // Compared by pointer: the component handed back is the insert itself, not another amp of the
    // same name.
    EXPECT_EQ(ch->inserts.getAt(0), shown);
    // The reverb is found among the project's buses, while the count of one insert above shows
    // that it is not in the guitar's channel as well.
    ASSERT_EQ(song.root->buses.count, 1);
    EXPECT_EQ(std::string(static_cast<CComp*>(song.root->buses.getAt(0))->getName().text()), "Reverb");
    EXPECT_EQ(guitar->audioCables.count, 1);
}

TEST(TrackTemplates, DrumAndBassAndModularPageTracks) {
    TemplateSong song(true);
    setupTrackTemplate(song.seq, 2);
    ASSERT_EQ(song.names(), std::vector<std::string>({"Drum", "Instrument"}));
    // Compared unmasked, so here no flag beyond the two low bits may be set.
    EXPECT_EQ(song.seq->trackAt(0)->flags, 3);
    EXPECT_EQ(song.seq->trackAt(1)->flags & 3, kTrackRowsOpen);
    // Here the drum part does start selected, in contrast to the guitar project's.
    EXPECT_EQ(tplOnlyPart(song, song.seq->trackAt(0))->flags & kPartSelected, kPartSelected);

    TemplateSong mod(true);
    addInstrumentTracks(mod.seq);
    EXPECT_EQ(mod.names(), std::vector<std::string>({"Instrument1", "Audio recording1"}));
    EXPECT_EQ(mod.seq->trackAt(0)->flags & 3, 3);
    EXPECT_NE(tplOnlyPart(mod, mod.seq->trackAt(0)), nullptr);
    // The devices exist in this song, yet the modular page's tracks come without cables at either
    // end.
    EXPECT_EQ(mod.seq->trackAt(0)->midiCables.count, 0);
    EXPECT_EQ(mod.seq->trackAt(1)->audioCables.count, 0);
    EXPECT_EQ(mod.audioOut->audioCables.count, 0);
}

TEST(TrackTemplates, EveryTrackHasThePinsLanesBuffersAndColourOfItsType) {
    // Templates 1 to 5, then the modular page's two tracks (6).
    for (int kind = 1; kind <= 6; ++kind) {
        // Both cases expect the same result, because tplTrackShortfall() does not look at cables:
        // pins, lanes, buffers and colours must not depend on the devices.
        for (bool devices : {true, false}) {
            TemplateSong song(devices);
            if (kind == 6)
                addInstrumentTracks(song.seq);
            else
                setupTrackTemplate(song.seq, kind);
            // Without this a template that made no tracks would pass, as the loop below would have
            // nothing to check.
            ASSERT_GT(song.seq->trackCount(), 0) << kind;
            for (CTrack* t : listItems<CTrack>(song.seq->tracks))
                EXPECT_EQ("", tplTrackShortfall(song.seq, t)) << "template " << kind << " " << t->getName().text();
        }
    }
}

TEST(TrackTemplates, ThePaletteRunsOnFromOneNewProjectToTheNext) {
    TemplateSong one(true);
    setupTrackTemplate(one.seq, 1);
    // The start is read from the first track instead of being assumed to be entry 0, since tests
    // run earlier in the same process also move the palette on.
    const int first = tplPaletteIndex(one.seq->trackAt(0)->colour);
    ASSERT_GE(first, 0);
    TemplateSong two(true);
    setupTrackTemplate(two.seq, 2);
    ASSERT_EQ(2, two.seq->trackCount());
    // Template 1 makes one track, so the next project starts one entry further on. With first = 7
    // its two tracks wrap round to entries 0 and 1.
    EXPECT_EQ(kTplPalette[(first + 1) % 8], two.seq->trackAt(0)->colour);
    EXPECT_EQ(kTplPalette[(first + 2) % 8], two.seq->trackAt(1)->colour);
}
