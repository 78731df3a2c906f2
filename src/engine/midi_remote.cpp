// Audio thread, once per block before the graph pass: MIDI remote control.
// Controllers from the MIDI In components feed the 16 remote bindings, the
// five transport controllers and the current controller map; a program
// change selects a project of the file map; with wait-for-note the first
// note releases a waiting recording.
#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/metronome.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"

namespace {

enum { remotePlay, remoteStop, remoteRewind, remoteRecord, remoteTempo };

// The component whose MIDI input takes a mapping's parameter entries: the
// target itself, or the owner of a channel or send (a sequencer answers
// with the track that owns the channel).
CComp* targetComponent(CControllerMapping* m) {
    CBase* t = m->target;
    if (!t) return nullptr;
    if (t->kind == kindComp) return static_cast<CComp*>(t);
    CChannel* channel = nullptr;
    if (t->kind == kindAudioPin && t->type == pinTypeChannel)
        channel = static_cast<CChannel*>(t);
    else if (t->kind == kindSend && t->type == sendTypeSend)
        channel = static_cast<CSend*>(t)->channel;
    if (!channel) return nullptr;
    CComp* owner = m->owner ? m->owner : channel->owner;
    if (owner && owner->type == compSequencer) return owner->findByChannel(channel);
    return owner ? owner : channel->owner;
}

}  // namespace

void CProject::handleMidiRemote() {
    for (CRemoteBinding& b : remote) b.changed = 0;
    for (CComp* in : listItems<CComp>(children)) {
        if (in->type != compMidiIn) continue;
        CMidiBuffer* pin = in->firstMidiOutput();
        if (!pin) continue;
        for (CMidiBufferEvent* e = pin->first(); e; e = e->next) {
            const uint32_t msg = e->message;
            const int status = midiStatus(msg);
            if (recording && !playing && metronome && metronome->enabled && metronome->waitForNote) {
                if (e->kind == midiEntryMessage && isNoteOff(msg)) metronome->noteArrived = 1;
                continue;
            }
            if (e->kind != midiEntryMessage) continue;
            if (status == 0xC0) {
                if (fileMapperWindow && fileMapProgramHook) fileMapProgramHook(this, midiData1(msg));
                continue;
            }
            if (status != 0xB0) continue;
            const int number = midiData1(msg);
            const int value = midiData2(msg);
            lastController.store(static_cast<int32_t>(msg));
            bool bound = false;
            for (CRemoteBinding& b : remote)
                if (b.controller == number) {
                    b.changed = 1;
                    b.value = value;
                    bound = true;
                }
            if (bound) {
                e->kind = midiEntryConsumed;
                continue;
            }
            if (remoteLearn && remoteLearnSlot < 16) {
                remote[remoteLearnSlot].controller = number;
                ++remoteLearnSlot;
                raiseChange(changeBindings | changeStructure);
                e->kind = midiEntryConsumed;
                continue;
            }
            for (int k = 0; k < 5; ++k) {
                int32_t c = -2;
                if (learnedControllers[k].compare_exchange_strong(c, number)) {
                    transportLearned.store(1);
                    continue;
                }
                if (c != number) continue;
                switch (k) {
                case remotePlay:
                    if (value > 0 && !playing) play();
                    break;
                case remoteStop:
                    if (value > 0 && playing) stop();
                    break;
                case remoteRewind:
                    if (value > 0) rewind();
                    break;
                case remoteRecord:
                    // The last value wins: the idle presses the button when
                    // it differs from the record switch.
                    remoteRecordWanted.store(value > 0 ? 1 : 0);
                    break;
                default:
                    setTempo(static_cast<float>(value * 2));
                    break;
                }
            }
            CControllerMap* map = static_cast<CControllerMap*>(controllerMaps.getAt(currentControllerMap));
            if (!map) continue;
            bool consumed = false;
            for (CControllerMapping* m : listItems<CControllerMapping>(map->mappings)) {
                if (!m->target) continue;
                if (m->learn.exchange(0)) {
                    m->controller.store(number);
                    continue;
                }
                if (m->controller.load() != number || m->lastValue.exchange(value) == value) continue;
                m->touched.store(1);
                CComp* comp = targetComponent(m);
                CMidiBuffer* to = comp ? comp->firstMidiInput() : nullptr;
                if (!to) continue;
                to->insertSorted(e->time, 0, midiEntryParam, m->valueOf(value), m->paramIndex, m->target, nullptr);
                consumed = true;
            }
            if (consumed) e->kind = midiEntryConsumed;
        }
    }
}
