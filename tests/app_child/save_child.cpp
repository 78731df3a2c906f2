// The program's save loop in a process of its own, for the test that kills
// it at random moments: saves the project at argv[1] again and again,
// alternating two versions (tempo 100 with 'A' padding, tempo 140 with 'B').
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/project_file.h"
#include "framework/base/safe_save.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/stream.h"

namespace {

struct Version {
    CProject* project;
    CProjectFileHost* host;
    char fill;
};

bool writeVersion(void* context, CStream* s) {
    Version* v = static_cast<Version*>(context);
    if (!writeProject(v->project, v->host, s)) return false;
    // Padding that makes each save take a while, so kills land inside it.
    static std::string pad(1 << 20, 'A');
    std::memset(&pad[0], v->fill, pad.size());
    int start = beginBlock(s, CStr("pad"));
    for (int i = 0; i < 4; ++i) s->write(pad.data(), static_cast<int>(pad.size()));
    s->endBlock(start);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    CProject project(nullptr, true);
    project.createPorts();
    CProjectFileHost host;
    int count = argc > 2 ? std::atoi(argv[2]) : 1000000;
    for (int i = 0; i < count; ++i) {
        Version v{&project, &host, (i & 1) ? 'B' : 'A'};
        project.setTempo((i & 1) ? 140.0f : 100.0f);
        project.tempo = project.setTempoValue;
        CSaveRequest r;
        r.target = CStr(argv[1]);
        r.write = writeVersion;
        r.context = &v;
        if (safeSaveFile(r, nullptr) != saveDone) return 1;
    }
    return 0;
}
