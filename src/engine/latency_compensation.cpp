// Between blocks, holding the engine guard (after a routing change):
// latency compensation. Every audio
// cable into an Audio Out and every channel's send path is delayed so that
// all paths arrive together: track cables by the latest track, and sends
// to the latest track, then through buses compensated to the latest bus.
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/project.h"

namespace {

// Cycles in a damaged graph stop here.
constexpr int kMaxDepth = 64;

int latencyOf(CProject* p, CComp* comp, CChannel* channel, int depth) {
    if (!comp || depth > kMaxDepth) return 0;
    // The slot compares the channel by identity only.
    if (comp->power != 1 || comp->isActiveTarget(reinterpret_cast<CComp*>(channel))) return 0;
    int l = comp->latency();
    if (channel)
        for (CComp* ins : listItems<CComp>(channel->inserts))
            if (ins->power == 1) l += ins->latency();
    int most = 0;
    for (CAudioCable* c : listItems<CAudioCable>(comp->audioCables)) {
        int m = latencyOf(p, c->source, c->sourceChannel, depth + 1);
        if (m > most) most = m;
    }
    return l + most;
}

}  // namespace

int CProject::pathLatency(CComp* comp, CChannel* channel) { return latencyOf(this, comp, channel, 0); }

int CProject::compensateLatency() {
    // A source is a bus when the bus list holds it (the blocks' prepare
    // marks places too, but this may run before any block).
    auto onBus = [this](const CAudioCable* c) { return buses.indexOf(c->source) >= 0; };
    int busMax = 0;
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables)) {
            if (!c->source || !onBus(c)) continue;
            c->delay->latency = pathLatency(c->source, c->sourceChannel);
            if (c->delay->latency > busMax) busMax = c->delay->latency;
        }
    }
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables))
            if (c->source && onBus(c)) c->delay->setDelay(c->delay->latency, busMax - c->delay->latency);
    }
    busLatencyMax = busMax;

    int trackMax = 0;
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables)) {
            if (!c->source || onBus(c)) continue;
            const int l = pathLatency(c->source, c->sourceChannel);
            c->delay->latency = l;
            if (c->sourceChannel) c->sourceChannel->sendDelay->latency = l;
            if (l > trackMax) trackMax = l;
        }
    }
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables)) {
            if (!c->source || onBus(c)) continue;
            const int l = c->delay->latency;
            if (c->sourceChannel) c->sourceChannel->sendDelay->setDelay(l, trackMax - l);
            c->delay->setDelay(l, trackMax + busMax - l);
        }
    }
    trackLatencyMax = trackMax;
    return trackMax;
}
