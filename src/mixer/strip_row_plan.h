#pragma once
// Where the mixer window's strips, dividers and component headers go: the
// shown output channels of the project, grouped by the current program's
// view bits (Audio In, Audio Out, FX buses, groups, other components), one
// strip every 86 pixels, an 8-pixel step after each of the first four
// groups that has a strip. Planned from the model on the GUI thread, then
// built into controls (a rebuild), so the plan is also what the tests read.

#include <cstdint>
#include <vector>

class CChannel;
class CComp;
class CList;
class CMixerPage;
class CProject;

constexpr int kStripWidth = 82;
constexpr int kStripGap = 4;
constexpr int kStripStep = kStripWidth + kStripGap;
constexpr int kDividerWidth = 4;
constexpr int kDividerStep = 8;
constexpr int kHeaderRowHeight = 22;

// Strip kinds: 1 groups and other components (sends, solo for most), 3 FX
// buses, 5 Audio In and Audio Out (neither sends nor solo).
enum { stripKindChannel = 1, stripKindBus = 3, stripKindDevice = 5 };

struct CStripPlace {
    CComp* comp;
    CChannel* channel;
    int x;
    int kind;
};

struct CHeaderPlace {
    CComp* comp;
    int x;
    int width;
    int32_t colour;  // 0x00BBGGRR
};

struct CStripRowPlan {
    std::vector<CStripPlace> strips;
    std::vector<int> dividers;  // x of each 4-pixel divider
    std::vector<CHeaderPlace> headers;
    std::vector<int> headerDividers;
    int insertRows = 2;     // the same for every strip of the row
    int contentWidth = -2;  // x after the last strip minus 2
    int headerWidth = -4;
};

// The audio cables into comp and its children (recursively) fed by channel.
int countCablesFromChannel(CComp* comp, CChannel* channel);
// The most inserts any output channel of the list's components has.
int maxInsertCount(const CList& comps);
// The header colour by component type; -1 for types without one.
int32_t componentTypeColour(CComp* comp);
constexpr int32_t kBusHeaderColour = 192 | (160 << 8) | (64 << 16);
// A channel is shown unless its component hides unconnected channels and
// no cable leaves it.
bool isChannelShown(CProject* project, CComp* comp, CChannel* channel);
// Whether a strip of that kind for that component has a solo button.
bool stripHasSolo(CComp* comp, int kind);

// False when a strip's component left the project (its children or FX
// buses) or its channel left the component: the strips must be built again
// before anything polls them (they may point at freed objects).
bool stripsStillInProject(CProject* project, const std::vector<CStripPlace>& strips);

// Plans the full row for the page's current program (created when
// missing, as the rebuild does).
CStripRowPlan planStripRow(CProject* project, CMixerPage* page);

// The vertical layout of one strip from its top y.
struct CStripLayout {
    int trim, eq, inserts, sends, pan, buttons, fader, readout, destination, name, height;
};
// eqHeight: the EQ section's own height; insertRows n and sendRows m of 40
// pixels each; the fader and meter 160 high.
constexpr int kFaderHeight = 160;
CStripLayout stripLayout(int top, int eqHeight, int insertRows, int sendRows, int sectionBits);

// The compact EQ section's height: 20 folded, 119 unfolded.
int eqSectionHeight(bool unfolded);
