#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/comp_blocks.h"
#include "engine/eq_band.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "graph_fixture.h"
#include "expected_bytes.h"

using namespace enginetest;

namespace {

// Expected bytes, built by hand.
struct CompBytes : ExpectedBytes<CompBytes> {};

std::vector<uint8_t> bytesOf(CMemStream& s) { return std::vector<uint8_t>(s.buffer, s.buffer + s.size); }

// The names of the top-level blocks of a stream, in order.
std::vector<std::string> blockNames(CMemStream& s) {
    std::vector<std::string> names;
    s.seek(0, 0);
    CBlockReader r(&s);
    while (r.next()) {
        names.push_back(r.name.text());
        r.skip();
    }
    return names;
}

void writeProject(CProject* p, CMemStream& s) {
    writeComp(&s, 0, p);
    for (CComp* c : listItems<CComp>(p->children)) writeComp(&s, 1, c);
    for (CComp* c : listItems<CComp>(p->buses)) writeComp(&s, 3, c);
    writeAudioCables(&s, p);
}

CProject* readProject(CMemStream& s) {
    CProject* p = new CProject(nullptr, true);
    p->setBlockSize(256);
    s.seek(0, 0);
    readCompBlocks(p, &s, s.size);
    return p;
}

// Kept as seeds of the component block fuzzer when TONAVOQ_SEED_DIR is set.
void saveSeed(const char* name, CMemStream& s) {
    const char* dir = std::getenv("TONAVOQ_SEED_DIR");
    if (!dir) return;
    std::string path = std::string(dir) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(s.buffer, 1, s.size, f);
        std::fclose(f);
    }
}

CGroup* newGroup(CProject* p, const char* name) {
    CGroup* g = new CGroup(p);
    g->name = name;
    g->createPorts();
    g->allocPinBuffers(p->blockSize);
    return g;
}

// A project with every kind of block: device components, a group with a
// full strip, EQ, sends and an insert, two FX buses and cables.
CProject* richProject() {
    CProject* p = newProject(true, 256);
    p->editorRect = CEditorRect{10, 20, 800, 600, 1, 0, -1, -1, {0, 0, 0}};
    p->addMidiOutput();  // the root's own pin
    CMidiIn* in = addChild(p, new CMidiIn(p));
    in->createPorts();
    in->port = 3;
    in->sensitivity = 50;
    CGroup* keys = addChild(p, newGroup(p, "Keys"));
    keys->boxX = 300;
    keys->boxY = -7;
    keys->power = 0;
    keys->flags = compSelected;
    keys->hideChannels = 1;
    keys->editorRect = CEditorRect{1, 2, 3, 4, 0, 1, 2, 5, {0, 0, 0}};
    CChannel* ch = keys->firstOutputChannel();
    ch->volume = 0.7f;
    ch->pan = -0.25f;
    ch->inputGain = 0.1f;
    ch->stripLevel = 0.9f;
    ch->solo = true;
    ch->mute = true;
    ch->stripFlagA = false;
    ch->stripFlagB = 3;
    const int32_t slots[4] = {1, 2, -1, 5};
    for (int k = 0; k < 4; ++k) ch->stripSlots[k] = slots[k];
    for (int b = 0; b < 4; ++b) {
        ch->eq[b]->power = b & 1;
        ch->eq[b]->setType(6 - b);
        ch->eq[b]->setFrequency(200.0f * (b + 1));
        ch->eq[b]->setGain(-3.5f + b);
        ch->eq[b]->setQ(0.5f + b);
        ch->eq[b]->ownerData[0] = 7 + b;
    }
    CGroup* insert = newGroup(p, "Ins");
    insert->power = 0;
    insert->wet = 0.4f;
    ch->inserts.add(insert);
    addBus(p)->name = "Verb";
    addBus(p)->name = "Echo";
    ch->sends[0]->level = 0.3f;
    ch->sends[1]->level = 0.6f;
    connect(keys, audioOut(p));
    connect(static_cast<CComp*>(p->buses.getAt(0)), audioOut(p));
    connectMidi(in, keys);
    p->prepare(256);  // the Audio Out takes its device channels
    return p;
}

}  // namespace

TEST(CompBlocks, AComponentWithoutPinsWritesItsBlockItsEditorAndHideChs) {
    CProject* p = newProject(true, 256);
    CComp* c = addChild(p, new CComp(p));
    c->name = "Solo";
    c->boxX = 32;
    c->boxY = 40;
    c->editorRect = CEditorRect{5, 6, 70, 80, 1, 0, -1, 9, {0, 0, 0}};
    CMemStream s;
    writeComp(&s, 1, c);
    CompBytes want;
    want.header("comp2", 35).u8(1).u8(0).u8(1).i32(32).i32(40).str("Solo").i32(1).i32(0).i32(0).i32(0);
    want.header("comped", 32).i32(5).i32(6).i32(70).i32(80).i32(1).i32(0).i32(-1).i32(9);
    want.header("hideChs", 4).i32(0);
    EXPECT_EQ(bytesOf(s), want.b);
    // Place 2 writes no editor block; an insert no "hideChs".
    CMemStream two, four;
    writeComp(&two, 2, c);
    writeComp(&four, 4, c);
    EXPECT_EQ(blockNames(two), (std::vector<std::string>{"comp2", "hideChs"}));
    EXPECT_EQ(blockNames(four), (std::vector<std::string>{"insert2", "compedi"}));
    delete p;
}

TEST(CompBlocks, AChannelWritesItsStripEqSendsAndInsertRuns) {
    CProject* p = richProject();
    CComp* keys = static_cast<CComp*>(p->children.getAt(2));
    CMemStream s;
    writeComp(&s, 1, keys);
    EXPECT_EQ(blockNames(s), (std::vector<std::string>{"comp2", "comped", "hideChs", "min", "ain", "aout", "strip2",
                                                      "eq2", "sends", "insert2", "compedi", "mini", "aini", "aouti",
                                                      "wet"}));
    // The strip, EQ and sends blocks byte by byte.
    s.seek(0, 0);
    CBlockReader r(&s);
    std::vector<uint8_t> strip, eq, sends;
    int insertRun = -1;  // where the insert's run starts
    while (r.next()) {
        std::vector<uint8_t>* into = r.name == "strip2" ? &strip : r.name == "eq2" ? &eq : r.name == "sends" ? &sends : nullptr;
        if (into) into->assign(s.buffer + r.payloadStart, s.buffer + r.payloadStart + r.size);
        if (r.name == "insert2") insertRun = r.payloadStart - 4 - 7 - 4;
        r.skip();
    }
    CompBytes wantStrip;
    wantStrip.f32(0.7f).f32(-0.25f).f32(0.1f).f32(0.9f).u8(1).u8(1).u8(0).u8(3).u8(1).u8(2).u8(255).u8(5);
    for (int i = 0; i < 7; ++i) wantStrip.i32(0);
    EXPECT_EQ(strip, wantStrip.b);
    CompBytes wantEq;
    CChannel* ch = keys->firstOutputChannel();
    for (int b = 0; b < 4; ++b)
        wantEq.u8(b & 1).u8(6 - b).f32(200.0f * (b + 1)).f32(-3.5f + b).f32(ch->eq[b]->q).u8(7 + b).u8(255).u8(255).u8(255);
    EXPECT_EQ(eq, wantEq.b);
    EXPECT_EQ(sends, CompBytes().i32(2).f32(0.3f).f32(0.6f).b);
    // The insert's whole run, to the end: "i" names, no strip, EQ, sends or
    // "hideChs", and its wet level after it.
    CComp* insert = static_cast<CComp*>(ch->inserts.getAt(0));
    CompBytes wantInsert;
    wantInsert.header("insert2", 34).u8(1).u8(compGroup).u8(4).i32(insert->boxX).i32(insert->boxY).str("Ins");
    wantInsert.i32(0).i32(0).i32(0).i32(0);
    const CEditorRect& e = insert->editorRect;
    wantInsert.header("compedi", 32).i32(e.x).i32(e.y).i32(e.width).i32(e.height).i32(e.open).i32(e.maximised);
    wantInsert.i32(e.page).i32(e.pageAux);
    wantInsert.header("mini", 0).header("aini", 4).i32(2).header("aouti", 4).i32(2).header("wet", 4).f32(0.4f);
    ASSERT_GE(insertRun, 0);
    EXPECT_EQ(std::vector<uint8_t>(s.buffer + insertRun, s.buffer + s.size), wantInsert.b);
    // A bus writes no sends; without FX buses a child writes n = 0.
    CMemStream bus;
    writeComp(&bus, 3, static_cast<CComp*>(p->buses.getAt(0)));
    EXPECT_EQ(blockNames(bus), (std::vector<std::string>{"comp2", "comped", "hideChs", "min", "ain", "aout", "strip2", "eq2"}));
    delete p;

    CProject* plain = newProject(true, 256);
    CMemStream out;
    writeComp(&out, 1, audioOut(plain));
    out.seek(0, 0);
    CBlockReader o(&out);
    int sendsSize = -1;
    while (o.next()) {
        if (o.name == "sends") sendsSize = o.size;
        o.skip();
    }
    EXPECT_EQ(sendsSize, 4);
    delete plain;
}

TEST(CompBlocks, CablesNameBothEndsByListAndIndex) {
    CProject* p = richProject();
    CComp* stray = new CComp(p);  // in neither list
    stray->addMidiOutput();
    stray->addOutputChannel();
    CComp* keys = static_cast<CComp*>(p->children.getAt(2));
    keys->midiCables.add(keys->newMidiCable(keys, stray->firstMidiOutput(), keys->firstMidiInput()));
    connect(stray, keys);
    CMemStream s;
    writeAudioCables(&s, p);
    CompBytes want;
    // Into the Audio Out (child 0): from Keys (child 2) and from bus 0.
    want.header("ac", 12).u8(0).i32(2).u8(0).u8(0).i32(0).u8(0);
    want.header("ac", 12).u8(2).i32(0).u8(0).u8(0).i32(0).u8(0);
    // Into Keys: its audio cable from the stray, then its MIDI cables.
    want.header("ac", 12).u8(255).i32(-1).u8(0).u8(0).i32(2).u8(0);
    want.header("mc", 12).u8(0).i32(1).u8(0).u8(0).i32(2).u8(0);
    want.header("mc", 12).u8(255).i32(-1).u8(0).u8(0).i32(2).u8(0);
    EXPECT_EQ(bytesOf(s), want.b);
    // Read back: the stray's audio cable is dropped, its MIDI cable comes
    // from the project root.
    CMemStream all;
    writeProject(p, all);
    saveSeed("rich_project", all);
    CProject* q = readProject(all);
    CComp* keys2 = static_cast<CComp*>(q->children.getAt(2));
    EXPECT_EQ(keys2->audioCables.count, 0);
    ASSERT_EQ(keys2->midiCables.count, 2);
    CMidiCable* fromRoot = static_cast<CMidiCable*>(keys2->midiCables.getAt(1));
    ASSERT_NE(q->firstMidiOutput(), nullptr);
    EXPECT_EQ(fromRoot->sourcePin, q->firstMidiOutput());
    delete q;
    delete stray;
    delete p;
}

TEST(CompBlocks, AProjectReadsBackToTheSameBytes) {
    CProject* p = richProject();
    CMemStream first;
    writeProject(p, first);
    saveSeed("project_round_trip", first);
    CProject* q = readProject(first);
    ASSERT_EQ(q->children.count, 3);
    ASSERT_EQ(q->buses.count, 2);
    CMidiIn* in = static_cast<CMidiIn*>(q->children.getAt(1));
    EXPECT_EQ(in->type, compMidiIn);
    EXPECT_EQ(in->port, 3);
    EXPECT_EQ(in->sensitivity, 50);
    CComp* keys = static_cast<CComp*>(q->children.getAt(2));
    EXPECT_EQ(keys->name, "Keys");
    EXPECT_EQ(keys->power, 0);
    EXPECT_EQ(keys->boxY, -7);
    EXPECT_EQ(keys->editorRect.page, 2);
    CChannel* ch = keys->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    ASSERT_NE(ch->bufferL, nullptr);  // buffers at the block size
    EXPECT_EQ(ch->bufferFrames, 256);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.6f);
    EXPECT_EQ(ch->stripSlots[2], -1);
    ASSERT_EQ(ch->inserts.count, 1);
    CComp* insert = static_cast<CComp*>(ch->inserts.getAt(0));
    EXPECT_FLOAT_EQ(insert->wet, 0.4f);
    EXPECT_EQ(insert->place, placeInsert);
    EXPECT_EQ(insert->hostChannel, ch);
    EXPECT_EQ(insert->outputChannels.count, 1);
    EXPECT_EQ(keys->outputChannels.count, 1);  // the insert's channel stayed the insert's
    EXPECT_EQ(audioOut(q)->audioCables.count, 2);
    q->prepare(256);
    CMemStream second;
    writeProject(q, second);
    EXPECT_EQ(bytesOf(second), bytesOf(first));
    delete q;
    delete p;
}

TEST(CompBlocks, ReadingClearsTheRunningFlagTurnsEmptySlotsToMinusOneAndBoundsTheBand) {
    CProject* p = newProject(true, 256);
    CGroup* g = addChild(p, newGroup(p, "G"));
    g->flags = compSelected | compProcessing;
    for (int32_t& slot : g->firstOutputChannel()->stripSlots) slot = 0;
    g->firstOutputChannel()->stripFlagB = 200;  // a selected EQ band no strip has
    CMemStream s;
    writeProject(p, s);
    saveSeed("slots_and_flags", s);
    CProject* q = readProject(s);
    CComp* read = static_cast<CComp*>(q->children.getAt(1));
    EXPECT_EQ(read->flags, compSelected);
    for (int32_t slot : read->firstOutputChannel()->stripSlots) EXPECT_EQ(slot, -1);
    EXPECT_EQ(read->firstOutputChannel()->stripFlagB, 3);
    delete q;
    delete p;
}

// Crafted blocks: every count and index is checked against its table and
// the block's bytes; blocks without their cursor are skipped.
TEST(CompBlocks, DamagedBlocksAreCheckedAndSkipped) {
    CompBytes b;
    b.header("strip2", 52);  // no current channel yet
    for (int i = 0; i < 13; ++i) b.i32(0x3F800000);
    b.header("wet", 4).f32(0.5f);  // no current insert
    b.header("insert2", 35).u8(1).u8(9).u8(4).i32(0).i32(0).str("Lost").i32(1).i32(0).i32(0).i32(0);
    b.header("comp2", 15).u8(1).u8(9).u8(1).i32(0).i32(0).i32(1000);  // a name running past the block
    b.header("aout", 4).i32(2);  // no current component after it
    b.header("comp2", 34).u8(1).u8(9).u8(1).i32(0).i32(0).str("Grp").i32(1).i32(0).i32(0).i32(0);
    b.header("aout", 4).i32(7);
    b.header("sends", 16).i32(1000).f32(0.1f).f32(0.2f).f32(0.3f);
    b.header("eq2", 18).u8(1).u8(200).f32(NAN).f32(INFINITY).f32(40.0f).i32(0);
    b.header("ac", 12).u8(0).i32(99).u8(0).u8(0).i32(0).u8(0);
    b.header("ac", 12).u8(0).i32(0).u8(200).u8(0).i32(0).u8(0);
    b.header("mc", 12).u8(9).i32(0).u8(0).u8(0).i32(0).u8(0);
    b.header("unknown", 3).u8(1).u8(2).u8(3);
    b.header("hideChs", 2).u8(1).u8(1);  // short
    CMemStream s;
    s.write(b.b.data(), static_cast<int>(b.b.size()));
    saveSeed("damaged", s);
    CProject* p = readProject(s);
    ASSERT_EQ(p->children.count, 1);  // the insert had no channel, the first no whole name
    CComp* g = static_cast<CComp*>(p->children.getAt(0));
    EXPECT_EQ(g->name, "Grp");
    ASSERT_EQ(g->outputChannels.count, 1);
    CChannel* ch = g->firstOutputChannel();
    EXPECT_EQ(ch->channels, 2);  // 7 is no channel count
    EXPECT_FLOAT_EQ(ch->volume, 1.0f);  // the early strip was skipped
    EXPECT_FLOAT_EQ(ch->sends[2]->level, 0.3f);
    EXPECT_FLOAT_EQ(ch->sends[3]->level, 0.0f);
    EXPECT_EQ(ch->eq[0]->type, CEqBand::HighShelf);  // 200 is no filter type
    EXPECT_FLOAT_EQ(ch->eq[0]->frequency, 10000.0f);
    EXPECT_FLOAT_EQ(ch->eq[0]->gain, 0.0f);
    EXPECT_FLOAT_EQ(ch->eq[0]->q, 12.0f);  // clamped by setQ
    EXPECT_EQ(g->audioCables.count + g->midiCables.count, 0);
    EXPECT_EQ(g->hideChannels, 0);
    delete p;
}
