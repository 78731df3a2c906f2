#include "export/mp3_codec.h"

void CMp3Codec::arguments(int32_t mode, const CStr& input, const CStr& output, CStrList* args) const {
    CStrList& a = *args;
    if (mode == encode) {
        a.add(CStr("-b"));
        a.add(formatInt(bitRate, CStr("%d")));
        a.add(CStr("--silent"));
    } else if (mode == decode) {
        a.add(CStr("--decode"));
        a.add(CStr("--silent"));
    } else {
        return;
    }
    // Each path its own argument: the command line quotes it as needed.
    a.add(input);
    a.add(output);
}
