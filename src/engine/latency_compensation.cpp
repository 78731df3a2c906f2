// Between blocks, holding the engine guard (after a routing change):
// latency compensation. Every audio
// cable into an Audio Out and every channel's send path is delayed so that
// all paths arrive together: track cables by the latest track, and sends
// to the latest track, then through buses compensated to the latest bus.
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/project.h"

namespace {

// Path latencies of one pass. A component's upstream part (the longest of
// its incoming cables' paths) is found once and kept, so a graph is walked
// in time linear in its cables however many paths it has. A cable back to
// a component whose walk is still open closes a cycle (a damaged project):
// it adds nothing. The walk keeps its own stack: a chain of any length
// costs no thread stack.
class CPathLatencies {
public:
    int of(CComp* comp, CChannel* channel) { return passes(comp, channel) ? own(comp, channel) + upstream(comp) : 0; }

private:
    static bool passes(CComp* comp, CChannel* channel) {
        // The slot compares the channel by identity only.
        return comp && comp->power == 1 && !comp->isActiveTarget(reinterpret_cast<CComp*>(channel));
    }
    static int own(CComp* comp, CChannel* channel) {
        int l = comp->latency();
        if (channel)
            for (CComp* ins : listItems<CComp>(channel->inserts))
                if (ins->power == 1) l += ins->latency();
        return l;
    }
    // The path through a cable's source into most; false when the
    // source's upstream part is still to be found.
    bool addPath(int& most, CAudioCable* c) {
        CComp* s = c->source;
        if (!passes(s, c->sourceChannel) || open.count(s)) return true;
        auto done = upstreamOf.find(s);
        if (done == upstreamOf.end()) return false;
        const int l = own(s, c->sourceChannel) + done->second;
        if (l > most) most = l;
        return true;
    }
    int upstream(CComp* start) {
        auto known = upstreamOf.find(start);
        if (known != upstreamOf.end()) return known->second;
        struct Frame {
            CComp* comp;
            CListNode* node;
            CAudioCable* waiting;  // whose source's walk runs above
            int most;
        };
        std::vector<Frame> stack{{start, nullptr, nullptr, 0}};
        open.insert(start);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.waiting) {
                addPath(f.most, f.waiting);
                f.waiting = nullptr;
            }
            CAudioCable* c = static_cast<CAudioCable*>(f.comp->audioCables.next(f.node));
            if (!c) {
                upstreamOf[f.comp] = f.most;
                open.erase(f.comp);
                stack.pop_back();
                continue;
            }
            if (addPath(f.most, c)) continue;
            f.waiting = c;
            open.insert(c->source);
            stack.push_back({c->source, nullptr, nullptr, 0});
        }
        return upstreamOf[start];
    }

    std::unordered_map<const CComp*, int> upstreamOf;
    std::unordered_set<const CComp*> open;
};

}  // namespace

int CProject::pathLatency(CComp* comp, CChannel* channel) { return CPathLatencies().of(comp, channel); }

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
    CPathLatencies paths;
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables)) {
            if (!c->source) continue;
            const int l = paths.of(c->source, c->sourceChannel);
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
