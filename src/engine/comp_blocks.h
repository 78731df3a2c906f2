#pragma once
// A component in the block stream: one component block ("comp2", or
// "insert2" for an insert) with the component's identity and its own
// payload, its editor rectangle, "hideChs", and one small block per pin; an
// output channel adds its strip, equaliser, sends and, recursively, its
// inserts, each followed by its "wet". Cables follow all components, one
// "ac" or "mc" block each, naming both ends by list and index.
//
// The project file is written as
//     writeComp(s, 0, root);
//     for each child:   writeComp(s, 1, child);
//     for each FX bus:  writeComp(s, 3, bus);
//     ... the writer's own blocks ...
//     writeAudioCables(s, root);
// and read back, after the project has been cleared, by handing every block
// to a CCompBlockReader (see below); the sequencer writes its drum sounds'
// inserts with the same writer under its own block name.

#include <cstdint>

#include "framework/base/list.h"
#include "framework/base/str.h"

class CChannel;
class CComp;
class CProject;
class CStream;
class CWindow;

// Place codes of component blocks (placeChild 1, placeBus 3 and placeInsert
// 4 are comp.h's); 2 is a child too, read but never written.
enum { placeRoot = 0, placeChildToo = 2 };
// List codes of cable blocks.
enum { listCodeChildren = 0, listCodeBuses = 2, listCodeNone = 255 };
// The wider cable blocks "ac2" and "mc2": the fields of "ac" and "mc" with
// both pin indexes as int32, for a pin index beyond 255.
constexpr int kWideCableBytes = 18;

void writeComp(CStream* s, int place, CComp* comp);
// The component block alone, under the given name (the component's
// prepareSave runs first).
void writeCompBlock(CStream* s, CComp* comp, int place, const CStr& name);
void writeCompPins(CStream* s, int place, CComp* comp);
// A channel's four EQ bands (72 bytes: power, type, frequency, gain, Q and
// four bytes of the band's own), as "eq2" and the song's and presets' EQ
// blocks hold them; the reader takes the bands the block holds whole.
void writeEqBands(CStream* s, CChannel* channel);
void readEqBands(CStream* s, int end, CChannel* channel);
// comp's incoming audio cables ("ac"), then its MIDI cables ("mc"), then
// its children's, recursively, and for the project root the FX buses'.
// With `extra`, a component's cables are followed by those that extra adds
// to the two lists as if they were its own (a sequencer's, its tracks'):
// stored that way without lending them to the live graph.
typedef void (*StoredCables)(CComp* comp, CList* audio, CList* midi);
void writeAudioCables(CStream* s, CComp* comp, StoredCables extra = nullptr);

// Reads component runs and cables into a project. Three cursors follow the
// blocks: the current component (set by "comp2", or the older "comp"
// without power, flags and spares), the current insert
// ("insert", "insert2") and the current channel ("aout"). A block that
// needs a cursor which is not set is skipped, and so is every count or
// index that does not fit its table or the block's bytes.
//
// The project file reader walks its blocks and gives each to readBlock:
//     CCompBlockReader comps(project);
//     comps.pageFrame = mainWindowPageFrame;   // optional
//     CBlockReader r(stream, end);
//     while (r.next()) {
//         if (comps.readBlock(stream, r.name, r.payloadEnd())) continue;
//         if (r.name == "...") { ... its own blocks ... }
//         else r.skip();
//     }
//     comps.finish();   // pin buffers, editors reopened
class CCompBlockReader {
public:
    explicit CCompBlockReader(CProject* project);

    // True when the block (its header just read, its payload ending at
    // payloadEnd) was one of the component blocks: it has been read and the
    // stream stands at payloadEnd. False leaves the stream untouched.
    bool readBlock(CStream* s, const CStr& name, int payloadEnd);
    // After the last block: every component gets its pin buffers at the
    // project's block size, and the editors that were open are opened.
    void finish();

    CProject* project;
    CComp* currentComp = nullptr;
    CComp* currentInsert = nullptr;
    CChannel* currentChannel = nullptr;
    // The main window's page frame: the parent of editors on a page.
    CWindow* pageFrame = nullptr;
    bool reopenEditors = true;
    CList editorsToOpen;  // of CComp
    int32_t components = 0;
    int32_t cables = 0;
    // Set by readBlock when the block's size is not that of its fields
    // (its fields were read as far as they go): the project reader tells
    // the user.
    bool sizeMismatch = false;
    // Set when a component block's component could not be made (memory ran
    // out); the block's component name is kept. The project reader ends the
    // read there rather than load a project without it.
    bool unmade = false;
    CStr unmadeName;

private:
    void readComponent(CStream* s, int end, bool insert, bool withSpares);
    void readEditor(CStream* s, int end, bool insert);
    void readPin(CStream* s, int end, int pin, bool insert);
    void readStrip(CStream* s, int end, bool old);
    void readEq(CStream* s, int end);
    void readSends(CStream* s, int end);
    void readCable(CStream* s, int end, bool midi, bool wide);
};

// Reads every block of the stream up to end with a CCompBlockReader,
// skipping others, then finishes (presets, tests).
void readCompBlocks(CProject* project, CStream* s, int end);
