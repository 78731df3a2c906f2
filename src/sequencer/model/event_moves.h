#pragma once
// An undo change's record of an edit of a part's main list that keeps the
// part's nodes: only the nodes that change, each with its content tick and
// contents before and after. Built on the GUI thread without touching the
// live list; exchange() makes the edit between blocks and, called again,
// takes it back. Beside an exchange of the whole list for an edited copy
// this costs the changed nodes, not the part.
//
// The result is the list an edited copy relinked in time order would give:
// equal ticks keep the nodes' former order (a stable sort by new tick), and
// taking the edit back restores the former order exactly.

#include <cstdint>
#include <vector>

#include "framework/base/base_object.h"

class CPart;
class CUndoAction;
class CUndoChange;
struct CEventNode;

class CEventMoves : public CBase {
public:
    explicit CEventMoves(CPart* part);  // the part whose own main list changes (a source)
    ~CEventMoves() override;            // frees the held contents
    CEventMoves(const CEventMoves&) = delete;
    CEventMoves& operator=(const CEventMoves&) = delete;

    // Records a node of the list at content tick `from` to go to `to` with
    // the contents of `changed` (a node of the same kind, owned from now
    // on). Nodes are added in list order. Nothing is recorded (and changed
    // freed) when neither tick nor contents change.
    void add(CEventNode* node, int64_t from, int64_t to, CEventNode* changed);
    // Marks the end of the recording: what a node's place among the others
    // depends on is counted here, against the list as it still stands.
    void finish();
    bool empty() const { return records.empty(); }
    size_t size() const { return records.size(); }
    // Whether the node is one the edit changes (a binary search).
    bool holds(const void* node) const;

    // Makes the edit, or takes it back when it was made (between blocks).
    void exchange();
    bool made() const { return applied; }

    CPart* part;

private:
    struct Record {
        CEventNode* node;
        CEventNode* other;  // the contents the node does not have now
        int64_t from, to;   // content ticks before and after the edit
        int32_t before;     // unmoved nodes ahead of it before the edit
        int32_t order;      // its place among the recorded nodes
    };
    void relink(bool forward);
    void exchangeContents();

    std::vector<Record> records;
    std::vector<const CEventNode*> sortedNodes;  // every record's node, for holds()
    std::vector<const CEventNode*> movedNodes;   // the moved ones, sorted
    std::vector<int32_t> forwardOrder, backOrder;  // moved records by target tick
    bool moves = false;
    bool applied = false;
};

// A copy of a main-list node of a part of this type (MIDI, audio, drum),
// null for other types.
CEventNode* copyEventNode(int32_t partType, const CEventNode* from);

// Records the edit on the step and hands it the record (null and nothing
// recorded without a step or with an empty record, which is then freed).
// The step's target (the sequencer) makes it when the step is applied.
CUndoChange* recordEventMoves(CUndoAction* step, CEventMoves* moves);
