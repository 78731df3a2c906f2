// GUI thread: the pins after a project was read. A sequencer's pins are its
// tracks' pins, so the cables the file names by the sequencer's pins go to
// the tracks that own them; a file whose pin counts do not match the song
// any more loses those cables and switches the song's live input to "Auto".
#include <vector>

#include "app/project_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

template <typename Cable>
void dropAll(CList& cables) {
    for (Cable* c : listItems<Cable>(cables)) delete c;
    cables.clear();
}

void handCablesToTracks(CSequencer* seq) {
    for (CMidiCable* c : listItems<CMidiCable>(seq->midiCables)) {
        CTrack* owner = nullptr;
        for (CTrack* t : listItems<CTrack>(seq->tracks))
            if (t->midiInputs.indexOf(c->targetPin) >= 0) owner = t;
        if (!owner) {
            delete c;
            continue;
        }
        c->target = owner;
        owner->midiCables.add(c);
    }
    seq->midiCables.clear();
    for (CAudioCable* c : listItems<CAudioCable>(seq->audioCables)) {
        CTrack* owner = nullptr;
        for (CTrack* t : listItems<CTrack>(seq->tracks))
            if (t->audioInputs.indexOf(c->targetPin) >= 0) owner = t;
        if (!owner) {
            delete c;
            continue;
        }
        owner->audioCables.add(c);
    }
    seq->audioCables.clear();
}

}  // namespace

void rebuildPinsAfterLoad(CProject* project, const std::vector<int32_t>& counts) {
    addMissingPluginPins(project);
    for (int index = 0; index < project->children.count; ++index) {
        CComp* c = static_cast<CComp*>(project->children.getAt(index));
        if (c->type == compSequencer) {
            CSequencer* seq = static_cast<CSequencer*>(c);
            int32_t file[4] = {0, 0, 0, 0};
            for (size_t k = 0; k + 4 < counts.size(); k += 5)
                if (counts[k] == index)
                    for (int j = 0; j < 4; ++j) file[j] = counts[k + 1 + j];
            if (file[0] != seq->midiInputs.count) {
                seq->options[kOptThruMode] = kModeAuto;
                dropAll<CMidiCable>(seq->midiCables);
            }
            if (file[2] != seq->audioInputs.count) {
                seq->options[kOptMonitorMode] = kModeAuto;
                dropAll<CAudioCable>(seq->audioCables);
            }
            handCablesToTracks(seq);
            seq->setBlockSize(project->blockSize);
        } else if (c->type == compAudioOut) {
            if (!c->outputChannels.count) c->addOutputChannel();
            if (!c->midiInputs.count) c->addMidiInput();
        }
    }
}
