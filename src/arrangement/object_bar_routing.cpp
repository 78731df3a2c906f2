#include "arrangement/object_bar_routing.h"

#include "arrangement/object_bar_actions.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/connect_menu.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

void audioSources(CProject* root, std::vector<CBase*>* pins, std::vector<CStr>* texts) {
    if (!root) return;
    CProjectReadLock lock(root);
    for (CComp* c : listItems<CComp>(root->children)) {
        if (c->type == compSequencer || c->type == compAudioOut) continue;
        for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
            const CStr pin = c->pinName(ch);
            pins->push_back(ch);
            texts->push_back(pin.isEmpty() || pin == c->getName() ? c->getName() : c->getName() + " " + pin);
        }
    }
}

CBase* routingPin(CTrack* t, int kind) {
    if (!t) return nullptr;
    switch (kind) {
    case kRoutingAudioInput: return t->firstAudioInput();
    case kRoutingOutputChannel: return t->firstOutputChannel();
    case kRoutingMidiOutput: return t->firstMidiOutput();
    default: return nullptr;
    }
}

CStr routingFieldText(CSequencer* seq, CTrack* track, int kind) {
    CStr shown;
    if (!track || !seq || !seq->project) return shown;
    CProjectReadLock lock(seq->project);
    if (kind == kRoutingAudioInput) {
        std::vector<CBase*> pins;
        std::vector<CStr> texts;
        audioSources(seq->project, &pins, &texts);
        for (size_t i = 0; i < pins.size(); ++i)
            if (sourceConnected(track, pins[i])) shown = shown.isEmpty() ? texts[i] : shown + ", " + texts[i];
        return shown;
    }
    CList items;
    if (collectConnectItems(routingPin(track, kind), &items))
        for (CConnectItem* e : listItems<CConnectItem>(items)) {
            if (!e->checked) continue;
            const CStr name = kind == kRoutingMidiOutput && e->target ? e->target->getName() : e->name;
            shown = shown.isEmpty() ? name : shown + " + " + name;
        }
    clearConnectItems(&items);
    return shown;
}
