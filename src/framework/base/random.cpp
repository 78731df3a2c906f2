#include "random.h"

#include <cstdlib>

float randomUnit() {
    // Only the low 15 bits: the same range whatever the runtime's RAND_MAX.
    float v = static_cast<float>(rand() & 32767) * (1.0f / 32767.0f);
    return v > 1.0f ? 1.0f : v;
}
