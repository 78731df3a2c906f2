// The controller map window's model side: map and mapping steps, the rows'
// flow, the transport and message texts, the parameters a target offers.
#include <gtest/gtest.h>

#include <vector>

#include "../engine/graph_fixture.h"
#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/midi_message.h"
#include "mixer/controller_map_edits.h"

using namespace enginetest;

namespace {

std::vector<std::string> mapNames(CProject* p) {
    std::vector<std::string> names;
    for (CControllerMap* m : listItems<CControllerMap>(p->controllerMaps)) names.push_back(m->getName().text());
    return names;
}

// A project with one map, as a new project has.
CProject* mapProject() {
    CProject* p = newProject();
    if (p->controllerMaps.count == 0) p->controllerMaps.add(new CControllerMap);
    return p;
}

}  // namespace

TEST(ControllerMapEdits, RowsFlowLeftToRightAndWrapWhenTheRightEdgeWouldPass) {
    // The table pairs a row count and a window width with the expected top left corners and with
    // lastY, the y that flowMapRows returns for the last line. With no rows it still returns the
    // first line's 4. For 3 rows in 400, the second starts at 180 and ends at 356; the third would
    // end at 536, so it goes to x 0 one line down, at 4 + 46 = 50.
    struct Case {
        int count, width;
        std::vector<CPoint> places;
        int lastY;
    } cases[] = {
        {0, 400, {}, 4},
        {3, 400, {{0, 4}, {180, 4}, {0, 50}}, 50},
        {3, 536, {{0, 4}, {180, 4}, {360, 4}}, 4},   // 360 + 176 = 536 fits
        {3, 535, {{0, 4}, {180, 4}, {0, 50}}, 50},
        {2, 100, {{0, 4}, {0, 50}}, 50},  // narrower than a row: one per line
    };
    for (const Case& c : cases) {
        std::vector<CPoint> places;
        EXPECT_EQ(flowMapRows(c.count, c.width, &places), c.lastY) << c.count << " in " << c.width;
        // This has to stop the test on a mismatch: the loop below runs over places and indexes
        // c.places with the same i, so a longer result would read past the expected ones.
        ASSERT_EQ(places.size(), c.places.size());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].x, c.places[i].x) << i;
            EXPECT_EQ(places[i].y, c.places[i].y) << i;
        }
    }
}

TEST(ControllerMapEdits, TransportAndMessageTexts) {
    // Negative numbers are special values with texts of their own, while zero and up are
    // controller numbers, so 0 has to give CC0 and not count as unset.
    EXPECT_EQ(transportText(-1), CStr("--"));
    EXPECT_EQ(transportText(-2), CStr("?"));
    EXPECT_EQ(transportText(7), CStr("CC7"));
    EXPECT_EQ(transportText(0), CStr("CC0"));
    // The text takes the controller number and the value from the packed message. The low half of
    // the status byte is the MIDI channel and leaves no trace in it: 0xB3 reads like 0xB0. A note
    // on, 0x90, is no controller message and gives an empty text.
    EXPECT_EQ(controllerMessageText(static_cast<int32_t>(packMidi(0xB0, 7, 100))), CStr("CC7 : 100"));
    EXPECT_EQ(controllerMessageText(static_cast<int32_t>(packMidi(0xB3, 1, 0))), CStr("CC1 : 0"));
    EXPECT_EQ(controllerMessageText(static_cast<int32_t>(packMidi(0x90, 60, 100))), CStr());
}

TEST(ControllerMapEdits, DeletingTheOnlyMapLeavesANewEmptyOneSelected) {
    CProject* p = mapProject();
    ASSERT_EQ(p->controllerMaps.count, 1);
    CControllerMap* first = p->currentMap();
    first->setName("mine");
    deleteControllerMap(p);
    EXPECT_EQ(mapNames(p), (std::vector<std::string>{"program"}));
    EXPECT_NE(p->currentMap(), first);
    EXPECT_EQ(p->currentControllerMap, 0);
    // One undo takes back the whole deletion: the replacement map leaves and the old one returns,
    // so the list holds exactly one name again.
    p->undo();
    EXPECT_EQ(mapNames(p), (std::vector<std::string>{"mine"}));
    // Added maps become current; deleting the last steps back.
    addControllerMap(p);
    addControllerMap(p);
    EXPECT_EQ(p->controllerMaps.count, 3);
    EXPECT_EQ(p->currentControllerMap, 2);
    deleteControllerMap(p);
    EXPECT_EQ(p->controllerMaps.count, 2);
    EXPECT_EQ(p->currentControllerMap, 1);
    // A middle one keeps the index.
    p->currentControllerMap = 0;
    // Index 0 of two maps is deleted here, so the map after it slides into the freed place and the
    // unchanged index now selects that one.
    deleteControllerMap(p);
    EXPECT_EQ(mapNames(p), (std::vector<std::string>{"program"}));
    EXPECT_EQ(p->currentControllerMap, 0);
    // Out of range indices are brought back.
    p->currentControllerMap = 5;
    clampControllerMap(p);
    EXPECT_EQ(p->currentControllerMap, 0);
    p->currentControllerMap = -1;
    clampControllerMap(p);
    EXPECT_EQ(p->currentControllerMap, 0);
    delete p;
}

TEST(ControllerMapEdits, RowsAddAndDeleteMappingsOfTheCurrentMap) {
    CProject* p = mapProject();
    addControllerMapping(p);
    addControllerMapping(p);
    CControllerMap* map = p->currentMap();
    ASSERT_EQ(map->mappings.count, 2);
    CControllerMapping* m = static_cast<CControllerMapping*>(map->mappings.getAt(0));
    EXPECT_EQ(m->target, nullptr);
    EXPECT_EQ(m->rangeMax, 127);
    deleteControllerMapping(p, m);
    EXPECT_EQ(map->mappings.count, 1);
    EXPECT_STREQ(p->undoName().text(), "Delete");
    // A mapping of no map changes nothing.
    CControllerMapping stray;
    // The stray mapping lives on this function's stack, so the call must neither take it over nor
    // free it.
    deleteControllerMapping(p, &stray);
    EXPECT_EQ(map->mappings.count, 1);
    delete p;
}

TEST(ControllerMapEdits, ParametersOfferedByEachKindOfTarget) {
    CProject* p = newProject();
    CComp* synth = addChild(p, new CTestSource(p, 440));
    synth->name = "Synth";
    CChannel* second = synth->addOutputChannel();
    CControllerMapping m;
    EXPECT_EQ(mappingParamCount(&m), 0);
    m.target = second;
    m.owner = synth;
    EXPECT_EQ(mappingParamCount(&m), 19);
    // The text joins the component's name, the parameter's name and the channel's number counted
    // from 1, so the second output channel ends in 2.
    EXPECT_EQ(mappingParamText(&m, 0), CStr("Synth-Volume-2"));
    m.target = synth->firstOutputChannel();
    EXPECT_EQ(mappingParamText(&m, 1), CStr("Synth-Pan-1"));
    m.target = second->sends[0];
    EXPECT_EQ(mappingParamCount(&m), 1);  // a send has its level only
    EXPECT_EQ(mappingParamText(&m, 0), CStr("send"));
    // With the component itself as target, the count and the names come from its own parameters,
    // and no channel number follows.
    m.target = synth;
    EXPECT_EQ(mappingParamCount(&m), synth->paramCount());
    EXPECT_EQ(mappingParamText(&m, 0), CStr("Synth-") + synth->paramName(0));
    delete p;
}
