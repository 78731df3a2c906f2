#include "app/export_job.h"

#include <algorithm>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/playback/render_job.h"

namespace {

const char* const kSection = "render";

struct CRenderKey {
    const char* key;
    int32_t CRenderJob::*field;
};

// The [render] keys and the job fields they hold.
const CRenderKey kKeys[] = {
    {"source", &CRenderJob::source},       {"bits", &CRenderJob::bits},
    {"chs", &CRenderJob::channelCount},    {"rate", &CRenderJob::sampleRate},
    {"ext", &CRenderJob::fileType},        {"bitrate", &CRenderJob::bitrate},
    {"multitrack", &CRenderJob::multitrack},
};

// The path up to its extension's dot; a dot in a folder's name stays.
CStr pathWithoutExtension(const CStr& path) {
    const char* t = path.text();
    for (int i = path.length() - 1; i > 0; --i) {
        if (t[i] == '\\' || t[i] == '/') break;
        if (t[i] == '.') return path.mid(0, i);
    }
    return path;
}

CSequencer* findSequencer(CProject* project) {
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

}  // namespace

bool runExportJob(CProject* project) {
    CSequencer* seq = project ? findSequencer(project) : nullptr;
    // Rendered into no file, the song would only be played to its end.
    if (!seq || !hasRenderDialog()) return false;
    CRenderJob job(project, seq);
    CIniFile ini(settingsFilePath());
    for (const CRenderKey& k : kKeys) job.*k.field = ini.readInt(CStr(kSection), CStr(k.key), job.*k.field);
    // A hand-edited file may hold anything (0 Hz divides by zero).
    job.checkFormat();
    // The save window proposes the project's name.
    job.targetPath = pathWithoutExtension(project->projectPath);
    seq->bounceRender = 0;
    seq->freezeRender = 0;
    seq->keepLoop = 1;
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compAudioOut)
            if (CChannel* ch = c->firstOutputChannel()) job.channels.add(ch);
    const bool rendered = runRenderDialog(&job, CStr("Export Project"), false, nullptr) && !job.cancelled;
    seq->keepLoop = 0;
    job.checkFormat();
    for (const CRenderKey& k : kKeys) ini.writeInt(CStr(kSection), CStr(k.key), job.*k.field);
    // Writers the dialog left behind go, each once however many channels
    // shared it (those it meant to keep are marked so).
    std::vector<CAudioFile*> writers;
    for (CChannel* ch : listItems<CChannel>(job.channels)) {
        if (ch->renderFile && std::find(writers.begin(), writers.end(), ch->renderFile) == writers.end())
            writers.push_back(ch->renderFile);
        ch->renderFile = nullptr;
    }
    for (CAudioFile* f : writers) delete f;
    return rendered;
}
