/*
 * Fills the shared wave tables in the constructor of a function-local static, so the first call
 * pays for the work and later calls just return the same read-only tables.
 */
#include "synth_tables.h"

#include <cmath>

namespace {

struct CTableHolder {
    CSynthTables tables;
    CTableHolder() {
        CSynthTables& t = tables;
        const int q = kSynthTableSize / 4, h = kSynthTableSize / 2;
        for (int i = 0; i < kSynthTableSize; ++i) {
            t.sine[i] = std::sin(2.0 * 3.14159265358979323846 * i / kSynthTableSize);
            t.sineFloat[i] = static_cast<float>(t.sine[i]);
            // Three straight pieces with q = 16384: i = 16384 gives 2 - 1 = 1, i = 32768 gives 0,
            // i = 49152 gives -1.
            if (i < q)
                t.triangle[i] = double(i) / q;
            else if (i < 3 * q)
                t.triangle[i] = 2.0 - double(i) / q;
            else
                t.triangle[i] = double(i - 3 * q) / q - 1.0;
            t.square[i] = i < h ? 1.0 : -1.0;
            t.saw[i] = i < h ? double(i) / h : double(i - h) / h - 1.0;
        }
    }
};

}  // namespace

const CSynthTables& initSynthTables() {
    static const CTableHolder holder;
    return holder.tables;
}
