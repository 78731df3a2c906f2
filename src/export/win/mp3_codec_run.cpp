#include "export/mp3_codec.h"

#include "framework/base/file_system.h"
#include "framework/base/process.h"

CStr CMp3Codec::defaultProgram() {
    return pathAddSlash(programFolder()) + CStr("lame.exe");
}

int32_t CMp3Codec::run(int32_t mode, const CStr& input, const CStr& output) {
    if (mode != encode && mode != decode) return 1;
    const CStr exe = program.isEmpty() ? defaultProgram() : program;
    CStrList args;
    arguments(mode, input, output, &args);
    const CProcessResult r = runProcessAndWait(exe, args, timeoutMs, cancel);
    if (r.end == kProcessNotStarted) return r.error ? static_cast<int32_t>(r.error) : 1;
    // A time-out or a failing exit may leave half a file: it is not used.
    if (r.end != kProcessExited || r.exitCode != 0) deleteFile(output);
    return 0;
}
