// Between blocks, holding the engine guard (after a routing change):
// latency compensation. Every audio
// cable into an Audio Out and every channel's send path is delayed so that
// all paths arrive together: track cables by the latest track, and sends
// to the latest track, then through buses compensated to the latest bus.
#include <utility>
#include <vector>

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
    // The plan is made and the rings it needs are had without the engine:
    // blocks never read a ring while its delay is 0, and only this thread
    // changes the lists. The delays then change together, between blocks.
    struct Step {
        CLatencyDelay* delay;
        int32_t latency, samples;
    };
    std::vector<Step> plan;
    // A source is a bus when the bus list holds it (the blocks' prepare
    // marks places too, but this may run before any block).
    auto onBus = [this](const CAudioCable* c) { return buses.indexOf(c->source) >= 0; };
    std::vector<std::pair<CAudioCable*, int32_t>> busCables, trackCables;
    int busMax = 0, trackMax = 0;
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables)) {
            if (!c->source) continue;
            const int l = pathLatency(c->source, c->sourceChannel);
            if (onBus(c)) {
                busCables.push_back({c, l});
                if (l > busMax) busMax = l;
            } else {
                trackCables.push_back({c, l});
                if (l > trackMax) trackMax = l;
            }
        }
    }
    for (auto& b : busCables) plan.push_back({b.first->delay, b.second, busMax - b.second});
    for (auto& t : trackCables) {
        if (CChannel* ch = t.first->sourceChannel) plan.push_back({ch->sendDelay, t.second, trackMax - t.second});
        plan.push_back({t.first->delay, t.second, trackMax + busMax - t.second});
    }
    for (const Step& p : plan) p.delay->reserve(p.samples);
    {
        CEngineLock lock(engine);
        for (const Step& p : plan) p.delay->setDelay(p.latency, p.samples);
    }
    busLatencyMax = busMax;
    trackLatencyMax = trackMax;
    return trackMax;
}
