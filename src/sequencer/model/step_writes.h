#pragma once
// Values an undo step changes together with its list changes. A value the
// step records at once would be seen by the next block while the step's
// lists still wait for its application (a part's new start in its old
// lane); these are written into the step and the step committed while the
// engine guard is held, so a block sees both or neither.

#include <cstdint>
#include <vector>

class CProject;
class CUndoAction;

class CStepWrites {
public:
    void set(int32_t* address, int32_t value) { writes.push_back(Write{address, value}); }
    void setFloat(float* address, float value);
    bool empty() const { return writes.empty(); }
    // Records every value into the step (keeping the old ones for undo),
    // writes it, and commits the step, all between two blocks.
    void commit(CProject* project, CUndoAction* step);

private:
    struct Write {
        int32_t* address;
        int32_t value;
    };
    std::vector<Write> writes;
};
