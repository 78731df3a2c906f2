#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

void copyBase(CComp* to, CComp* from) {
    if (!to || !from) return;
    to->name = from->name;
    to->power = from->power;
    to->wet = from->wet;
    to->boxX = from->boxX + 16;
    to->boxY = from->boxY + 16;
    to->hideChannels = from->hideChannels;
    to->hasEditor = from->hasEditor;
    to->editorRect = from->editorRect;
    to->editorRect.open = 0;
    for (int i = 0; i < 8; ++i) to->macros[i] = from->macros[i];
}

void copyPins(CComp* to, CComp* from) {
    if (!to || !from) return;
    const int frames = from->project ? from->project->blockSize : 0;
    CListNode* n = nullptr;
    while (CMidiBuffer* b = static_cast<CMidiBuffer*>(from->midiInputs.next(n))) {
        (void)b;
        to->addMidiInput();
    }
    n = nullptr;
    while (CMidiBuffer* b = static_cast<CMidiBuffer*>(from->midiOutputs.next(n))) {
        (void)b;
        to->addMidiOutput();
    }
    n = nullptr;
    while (CAudioInPin* p = static_cast<CAudioInPin*>(from->audioInputs.next(n))) {
        CAudioInPin* q = to->addAudioInput();
        q->channels = p->channels;
    }
    n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(from->outputChannels.next(n))) {
        CChannel* d = to->addOutputChannel();
        d->copySettings(c);
        d->stripFlagA = c->stripFlagA;
        d->stripFlagB = c->stripFlagB;
        d->stripLevel = c->stripLevel;
        for (int i = 0; i < 4; ++i) d->stripSlots[i] = c->stripSlots[i];
    }
    to->allocPinBuffers(frames);
}
