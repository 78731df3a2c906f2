/*
 * Turns the project into x positions for one row of strips and a row of component headers above
 * it. planStripRow walks the four table-driven sections first and the remaining components last,
 * moving two separate cursors: x for strips and b for headers. A section's divider is added only
 * if the walk through that section produced something. The result holds plain pointers into the
 * model, so stripsStillInProject has to pass before a plan kept from earlier is used again.
 */
#include "mixer/strip_row_plan.h"

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "mixer/mixer_page.h"

#include <algorithm>

namespace {

// Red sits in the low byte: rgb(128, 128, 64) gives 0x00408080.
int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

CChannel* firstChannel(CComp* c) { return c->firstOutputChannel(); }

bool isDevice(CComp* c) { return c->type == compAudioIn || c->type == compAudioOut; }

// The last section takes whatever the others leave, so a type without a colour of its own lands
// here and its header gets -1.
bool inFifthSection(CComp* c) { return !isDevice(c) && c->type != compGroup; }

int channelCount(CComp* c) { return c->outputChannels.count; }

int shownCount(CProject* project, CComp* c) {
    int n = 0;
    for (CChannel* ch : listItems<CChannel>(c->outputChannels))
        if (isChannelShown(project, c, ch)) ++n;
    return n;
}

}  // namespace

// Cables are stored with the component they feed, so finding those that leave a channel means
// walking the whole tree below comp. Channels are matched by pointer, and a null comp counts as 0.
int countCablesFromChannel(CComp* comp, CChannel* channel) {
    if (!comp) return 0;
    int n = 0;
    for (CAudioCable* cable : listItems<CAudioCable>(comp->audioCables))
        if (cable->sourceChannel == channel) ++n;
    for (CComp* child : listItems<CComp>(comp->children)) n += countCablesFromChannel(child, channel);
    return n;
}

// Hidden channels count too, so the row height does not depend on which strips are shown. An empty
// list gives 0.
int maxInsertCount(const CList& comps) {
    int most = 0;
    for (CComp* c : listItems<CComp>(comps))
        for (CChannel* ch : listItems<CChannel>(c->outputChannels))
            if (ch->inserts.count > most) most = ch->inserts.count;
    return most;
}

// A null component is mapped to -1 and so reaches the default branch instead of being
// dereferenced.
int32_t componentTypeColour(CComp* comp) {
    switch (comp ? comp->type : -1) {
    case compPlugin: return rgb(128, 128, 64);
    case compSynth: return rgb(0, 128, 176);
    case compSequencer: return rgb(136, 144, 160);
    case compGroup: return rgb(128, 160, 64);
    case compAudioIn: return rgb(96, 96, 160);
    case compAudioOut: return rgb(167, 160, 124);
    default: return -1;
    }
}

// The flag is tested first because the cable count walks the whole project; components that don't
// hide channels skip that walk.
bool isChannelShown(CProject* project, CComp* comp, CChannel* channel) {
    return comp->hideChannels == 0 || countCablesFromChannel(project, channel) > 0;
}

bool stripHasSolo(CComp* comp, int kind) {
    return kind == stripKindChannel && comp && comp->type != compAudioIn && comp->type != compAudioOut &&
           comp->type != compGroup;
}

// The component is looked up by pointer value before its outputChannels are read. The order
// matters: s.comp may already be freed, and only a match in one of the two lists shows that it can
// be dereferenced. Without a project just an empty row passes.
bool stripsStillInProject(CProject* project, const std::vector<CStripPlace>& strips) {
    if (!project) return strips.empty();
    for (const CStripPlace& s : strips) {
        if (project->children.indexOf(s.comp) < 0 && project->buses.indexOf(s.comp) < 0) return false;
        if (s.comp->outputChannels.indexOf(s.channel) < 0) return false;
    }
    return true;
}

CStripRowPlan planStripRow(CProject* project, CMixerPage* page) {
    CStripRowPlan plan;
    if (!project || !page) return plan;
    const int most = std::max(maxInsertCount(project->children), maxInsertCount(project->buses));
    // All strips share one insert count so that their sections line up. It is the largest count
    // among components and buses, but at least 2.
    plan.insertRows = std::max(2, most);
    const int view = page->currentOrNewProgram()->viewBits;
    int x = 0, b = 0;
    auto strip = [&](CComp* c, CChannel* ch, int kind) {
        plan.strips.push_back({c, ch, x, kind});
        x += kStripStep;
    };
    auto header = [&](CComp* c, int width, int32_t colour) {
        plan.headers.push_back({c, b, width, colour});
        b += width + kStripGap;
    };
    // Takes the list sizes from before a section and compares them with the sizes now. A section
    // that added nothing leaves no divider and no extra step, so empty sections don't pile up
    // gaps.
    auto divide = [&](size_t stripsBefore, size_t headersBefore) {
        if (plan.strips.size() > stripsBefore) {
            plan.dividers.push_back(x);
            x += kDividerStep;
        }
        if (plan.headers.size() > headersBefore) {
            plan.headerDividers.push_back(b);
            b += kDividerStep;
        }
    };
    // The device and group sections: each component's first channel.
    const struct {
        int bit;
        int type;
        int kind;
    } sections[] = {{viewInputs, compAudioIn, stripKindDevice},
                    {viewOutputs, compAudioOut, stripKindDevice},
                    {viewSends, -1, stripKindBus},
                    {viewGroups, compGroup, stripKindChannel}};
    // Type -1 in the table selects the bus list and turns the type filter off; the other rows
    // filter the project's children by type. Sections appear in table order.
    for (const auto& s : sections) {
        if (!(view & s.bit)) continue;
        const size_t strips = plan.strips.size(), headers = plan.headers.size();
        const CList& list = s.type < 0 ? project->buses : project->children;
        for (CComp* c : listItems<CComp>(list)) {
            if (s.type >= 0 && c->type != s.type) continue;
            CChannel* ch = firstChannel(c);
            // A component without an output channel gets neither strip nor header.
            if (!ch) continue;
            strip(c, ch, s.kind);
            if (s.type < 0)
                header(c, kStripWidth, kBusHeaderColour);
            else
                header(c, kStripStep * channelCount(c) - kStripGap, componentTypeColour(c));
        }
        divide(strips, headers);
    }
    if (view & viewComponents) {
        for (CComp* c : listItems<CComp>(project->children)) {
            if (!inFifthSection(c)) continue;
            for (CChannel* ch : listItems<CChannel>(c->outputChannels))
                if (isChannelShown(project, c, ch)) strip(c, ch, stripKindChannel);
            // shownCount applies the same test as the loop above, so the header spans exactly the
            // strips just placed. Two shown channels give 86 * 2 - 4 = 168, and b then moves on by
            // 172, as x did. With none shown the header is left out, since its width would be -4.
            const int shown = shownCount(project, c);
            if (shown >= 1) header(c, kStripStep * shown - kStripGap, componentTypeColour(c));
        }
    }
    // An empty plan ends at -2 and -4, the same values as the defaults in CStripRowPlan, so the
    // early return above agrees with a walk that finds nothing.
    plan.contentWidth = x - 2;
    plan.headerWidth = b - 4;
    return plan;
}

int eqSectionHeight(bool unfolded) { return unfolded ? 20 + 63 + 32 + 4 : 20; }

// y runs down the strip and each section starts where the previous one ended; a folded inserts or
// sends section still takes its 24 pixels. With top 0, eqHeight 20, two insert rows open and sends
// folded: inserts 48, sends 152, pan 176, fader 200, readout 363, destination 385, name 407,
// height 429.
CStripLayout stripLayout(int top, int eqHeight, int insertRows, int sendRows, int sectionBits) {
    const int rowHeight = 40;
    CStripLayout l{};
    int y = top;
    l.trim = y;
    y += 24;
    l.eq = y;
    y += eqHeight + 4;
    l.inserts = y;
    y += (sectionBits & sectionInserts) ? rowHeight * insertRows + 24 : 24;
    l.sends = y;
    y += (sectionBits & sectionSends) ? rowHeight * sendRows + 24 : 24;
    l.pan = y;
    y += 24;
    // Buttons and fader share one y, as y does not move between them.
    l.buttons = y;
    l.fader = y;
    y += kFaderHeight + 3;
    l.readout = y;
    y += 22;
    l.destination = y;
    y += 22;
    l.name = y;
    l.height = y + 22;
    return l;
}
