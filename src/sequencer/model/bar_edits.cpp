#include "bar_edits.h"

#include <cstdint>
#include <vector>

#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"
#include "song_parts.h"

namespace {

int32_t clampTick(int64_t t) { return t < 0 ? 0 : (t > INT32_MAX ? INT32_MAX : static_cast<int32_t>(t)); }

// The new values of a step's recorded fields, written together under the
// engine guard once the step is recorded (the blocks read them meanwhile).
struct CFieldWrite {
    int32_t* field;
    int32_t value;
};
thread_local std::vector<CFieldWrite>* fieldWrites = nullptr;

// A recorded value of a part (start or length) whose change names the part,
// so that applying, undoing and redoing it re-seeks and re-sorts its lane.
void setPartValue(CUndoAction* step, CPart* part, int32_t* field, int32_t value) {
    if (*field == value) return;
    CUndoChange* c = step->recordValue(field);
    c->item = part;
    fieldWrites->push_back(CFieldWrite{field, value});
}

// Collects the writes of one recording and makes them at its end.
struct CFieldWrites {
    explicit CFieldWrites(CProject* project) : project(project) { fieldWrites = &writes; }
    ~CFieldWrites() {
        fieldWrites = nullptr;
        CProjectLock lock(project);
        for (const CFieldWrite& w : writes) *w.field = w.value;
    }
    CProject* project;
    std::vector<CFieldWrite> writes;
};

// The program's markers and changes (time line items that are parts).
template <typename F>
void forEachTimeItem(CProgram* p, F f) {
    CList* lists[3] = {&p->timeSigs, &p->tempos, &p->markers};
    for (CList* list : lists)
        for (CPart* item : listItems<CPart>(*list)) f(list, item);
}

typedef void (*BarsRecorder)(CSequencer*, CProgram*, int32_t, int32_t, CUndoAction*);

bool barsStep(CSequencer* seq, CProgram* program, int32_t left, int32_t count, const char* name, int32_t flags,
              BarsRecorder record) {
    if (!seq || !seq->project || !program || count < 1 || left < 0) return false;
    CUndoAction* step = seq->project->beginUndoStep(CStr(name), seq, flags);
    record(seq, program, left, count, step);
    seq->project->commitUndoStep(step, true);
    return true;
}

}  // namespace

bool insertBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count) {
    return barsStep(seq, program, left, count, "Insert bars", 0x20080, &recordInsertBars);
}

bool removeBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count) {
    return barsStep(seq, program, left, count, "Remove bars", 0x2020080, &recordRemoveBars);
}

void recordInsertBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count, CUndoAction* step) {
    CFieldWrites writes(seq->project);
    for (CLane* lane : listItems<CLane>(program->lanes))
        for (CPart* part : listItems<CPart>(lane->parts)) {
            const int64_t end = static_cast<int64_t>(part->start) + seq->partLength(part);
            if (part->start < left && end > left) {
                seq->splitPart(lane, part, left - part->start, count, CSequencer::kSplitBoth, step);
            } else if (part->start >= left) {
                setPartValue(step, part, &part->start, clampTick(static_cast<int64_t>(part->start) + count));
            }
        }
    forEachTimeItem(program, [&](CList*, CPart* item) {
        if (item->start >= left) setPartValue(step, item, &item->start, clampTick(static_cast<int64_t>(item->start) + count));
    });
}


void recordRemoveBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count, CUndoAction* step) {
    CFieldWrites writes(seq->project);
    const int32_t right = clampTick(static_cast<int64_t>(left) + count);
    for (CLane* lane : listItems<CLane>(program->lanes))
        for (CPart* part : listItems<CPart>(lane->parts)) {
            const int32_t s = part->start;
            const int32_t e = clampTick(static_cast<int64_t>(s) + seq->partLength(part));
            if (s >= right) {
                setPartValue(step, part, &part->start, s - count);
            } else if (s >= left && e <= right) {
                step->recordRemove(part, &lane->parts);
            } else if (s >= left) {
                // Starts inside, ends after: what follows the range stays, at
                // left. A clip with less than a frame after the range goes.
                if (!seq->splitPart(lane, part, right - s, right - left, CSequencer::kSplitKeepRight, step))
                    step->recordRemove(part, &lane->parts);
            } else if (e > left && e <= right) {
                seq->splitPart(lane, part, left - s, 0, CSequencer::kSplitKeepLeft, step);
            } else if (e > right) {
                if (!seq->splitPart(lane, part, left - s, count, CSequencer::kSplitCutOut, step))
                    seq->splitPart(lane, part, left - s, 0, CSequencer::kSplitKeepLeft, step);
            }
        }
    forEachTimeItem(program, [&](CList* list, CPart* item) {
        if (item->start >= left && item->start < right) {
            // Its patterns go first: a marker leaving the list clears the
            // references of the patterns still there.
            if (list == &program->markers)
                for (CPattern* pat : listItems<CPattern>(program->patterns))
                    if (pat->marker == item) step->recordRemove(pat, &program->patterns);
            step->recordRemove(item, list);
        } else if (item->start >= right) {
            setPartValue(step, item, &item->start, item->start - count);
        }
    });
}
