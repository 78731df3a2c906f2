#include "asio_rules.h"

#include <cstdint>

long chooseBufferSize(long requested, long minimum, long maximum, long preferred, long granularity) {
    if (requested > 0 && granularity > 0 && minimum < maximum && requested >= minimum && requested <= maximum &&
        (static_cast<int64_t>(requested) - minimum) % granularity == 0)
        return requested;
    return preferred;
}

long asioMessageAnswer(long selector, long value, int* resetRequested) {
    switch (selector) {
    case 1:  // is a selector supported?
        return (value == 2 || value == 3 || value == 5 || value == 6 || value == 7) ? 1 : 0;
    case 2:  // the host's engine version
        return 2;
    case 3:  // reset request: the program restarts the device from its idle
        if (resetRequested) *resetRequested = 1;
        return 1;
    case 5:  // resync request
    case 6:  // latencies changed
    case 7:  // time info supported
        return 1;
    default:  // buffer size change, time code and anything unknown
        return 0;
    }
}
