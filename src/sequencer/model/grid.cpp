/*
 * Turns a step index, a time signature and the dotted and triplet switches into a snap distance in
 * ticks, with 960 ticks to a quarter note.
 */
#include "grid.h"

CGrid::CGrid()
    : stepIndex(3), numerator(4), denominator(4), snapOn(1), triplet(0), dotted(0), relativeSnap(0),
      observer(nullptr) {}

CGrid::~CGrid() { delete observer; }

int32_t CGrid::index() const { return stepIndex >= 0 && stepIndex <= 6 ? stepIndex : 3; }

void CGrid::setIndex(int32_t i) {
    if (i >= 0 && i <= 6) stepIndex = i;
}

// d & (d - 1) clears the lowest set bit, so only powers of two give 0: 8 & 7 is 0, 6 & 5 is 4.
bool isValidDenominator(int32_t d) { return d >= 1 && d <= 32 && (d & (d - 1)) == 0; }

int32_t beatTicks(int32_t denominator) {
    // The time signature comes from song files too; a denominator that no
    // bar can have must not reach the division.
    return isValidDenominator(denominator) ? (960 / denominator) * 4 : 960;
}

int32_t CGrid::stepTicks() const {
    static const int32_t kSteps[6] = {30, 60, 120, 240, 480, 960};
    int32_t step;
    if (stepIndex >= 0 && stepIndex <= 5) {
        step = kSteps[stepIndex];
    } else if (stepIndex == 6) {
        bool valid = isValidDenominator(denominator) && numerator >= 1 && numerator <= 255;
        // 6/8 gives 960 / 8 * 6 * 4 = 2880 ticks; dividing first is exact, as each valid
        // denominator divides 960.
        step = valid ? (960 / denominator) * numerator * 4 : 3840;
    } else {
        step = 240;
    }
    // Dotted wins when both are set: 240 becomes 360, as a triplet 160.
    if (dotted) step = step * 3 / 2;
    else if (triplet) step = step * 2 / 3;
    return step < 1 ? 1 : step;
}

bool CGrid::setTimeSignature(int32_t num, int32_t den) {
    if (num < 1 || num > 255 || !isValidDenominator(den)) return false;
    numerator = num;
    denominator = den;
    return true;
}

int32_t CGrid::snapStep() {
    // Fired before the fields are read, so a change the observer makes to them counts in this
    // result.
    if (observer) observer->fire(this);
    return snapOn ? stepTicks() : 1;
}

void CGrid::setObserver(CGridObserver* o) {
    // Setting the same observer again must not delete it.
    if (o == observer) return;
    delete observer;
    observer = o;
}
