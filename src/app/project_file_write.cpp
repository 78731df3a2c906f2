// GUI thread: the project file writer.
#include "app/project_file.h"
#include "engine/audio_file.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/block_fields.h"
#include "engine/comp_blocks.h"
#include "engine/controller_map.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_system.h"
#include "mixer/mixer_page.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

void CProjectFileHost::showMessage(const CStr& text, const CStr& caption) { messages.add(text); }

void CProjectFileHost::clear() {
    pages.clear();
    currentPage = 0;
    pageModular = 0;
    modularScroll[0] = modularScroll[1] = 0;
    mixerPayload.clear();
    if (mixerPage) mixerPage->clear();
    mixerToReopen = false;
    mapWindowShown = false;
    mainWindowPlaced = false;
    reopened.clear();
}

void CProjectFileHost::saveMixer(CStream* s) {
    if (mixerPage) {
        mixerPage->save(s);
        return;
    }
    if (!mixerPayload.empty()) s->write(mixerPayload.data(), static_cast<int>(mixerPayload.size()));
}

void CProjectFileHost::loadMixer(CStream* s, int end) {
    if (mixerPage) {
        mixerPage->load(s, end);
        return;
    }
    const int n = end - s->tell();
    mixerPayload.assign(n > 0 ? static_cast<size_t>(n) : 0, 0);
    if (n > 0 && s->read(mixerPayload.data(), n) != n) mixerPayload.clear();
}

namespace {

// The folder part of a path, upper-cased, with its trailing backslash.
CStr upperFolder(const CStr& path) { return pathAddSlash(pathFolder(path)).upper(); }

void writeAudioFiles(CProject* project, CProjectFileHost* host, CStream* s) {
    CStr folder;
    if (!project->audioFolderName.isEmpty() && !project->projectPath.isEmpty()) {
        folder = project->audioFolder(false);
        if (!isDirectory(folder)) folder = CStr();
    }
    const int start = beginBlock(s, CStr("samples2"));
    s->writeInt(project->audioFiles.count);
    for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles)) {
        // A take of the unsaved project goes into the audio folder now.
        // One that cannot (no such folder, or the copy failed) is named to
        // the user and stays a take, so that a later save moves it: saved
        // by its temporary path it would be lost with that folder.
        if (f->takeFlag && !f->path.isEmpty()) {
            const CStr former = f->path;
            if (!folder.isEmpty()) {
                host->setBusy(true);
                project->copyToAudioFolder(f);
                host->setBusy(false);
            }
            if (!(f->path == former) && fileExists(f->path)) {
                // Only a file this program made may go at exit.
                project->deleteFileAtExit(former);
                f->takeFlag = 0;
            } else {
                CStr wanted = project->audioFolder(false);
                if (wanted.isEmpty()) wanted = pathFolder(project->projectPath);
                host->showMessage(CStr("Could not copy file to ") + pathAddSeparator(wanted) + pathFileName(former),
                                  CStr("Error"));
            }
        }
        // Where the frames are held decides, not whether a path is known:
        // an entry held in memory may carry the path it came from, and
        // written as file-backed it would come back empty.
        const bool inMemory = !f->streamed;
        s->writeString(f->path);
        s->writeFloat(f->sampleRate);
        s->writeByte(f->bits);
        s->writeByte(f->channels);
        s->writeByte(inMemory ? 0 : 1);
        s->writeByte(f->fixedRate);
        if (!inMemory) {
            const bool inFolder = !folder.isEmpty() && upperFolder(f->path) == pathAddSlash(folder).upper();
            s->writeByte(inFolder ? 0 : 255);
        } else {
            const int32_t frames = f->data && f->loaded ? f->frameCount.load() : 0;
            s->writeInt(frames);
            if (frames > 0) s->write(f->data, frames * f->frameBytes);
        }
    }
    s->endBlock(start);
}

// The component holding ch among its output channels, as the mapping's
// owner: the mapping's own when it holds it, else the last of the child
// list and then the FX bus list that does (as learning finds it). A
// track's channel is its sequencer's: the track itself is in no list.
// Its index, with *list 0 for the child list and 1 for the FX buses; -1
// when none holds it.
int32_t mappingOwner(CProject* project, CControllerMapping* m, CChannel* ch, int32_t* list) {
    auto holds = [ch](CComp* c) { return c && c->outputChannels.indexOf(ch) >= 0; };
    *list = 0;
    if (holds(m->owner)) {
        const int32_t child = project->children.indexOf(m->owner);
        if (child >= 0) return child;
        const int32_t bus = project->buses.indexOf(m->owner);
        if (bus >= 0) {
            *list = 1;
            return bus;
        }
    }
    int32_t found = -1;
    int32_t i = 0;
    for (CComp* c : listItems<CComp>(project->children)) {
        if (holds(c)) found = i;
        ++i;
    }
    i = 0;
    for (CComp* b : listItems<CComp>(project->buses)) {
        if (holds(b)) {
            found = i;
            *list = 1;
        }
        ++i;
    }
    return found;
}

// Where a mapping's target sits: kind and the four locating ints.
bool mappingTarget(CProject* project, CControllerMapping* m, int32_t* w) {
    CBase* t = m->target;
    for (int i = 0; i < 5; ++i) w[i] = 0;
    if (!t) return false;
    // The channel's index among its owner's output channels.
    auto channelIndex = [project](int32_t list, int32_t owner, CChannel* ch) {
        CList& l = list == 0 ? project->children : project->buses;
        CComp* c = owner >= 0 && owner < l.count ? static_cast<CComp*>(l.getAt(owner)) : nullptr;
        return c ? c->outputChannels.indexOf(ch) : -1;
    };
    if (t->kind == kindSend) {
        CSend* send = static_cast<CSend*>(t);
        CChannel* ch = send->channel;
        int32_t slot = 0;
        for (int k = 0; k < kSendCount; ++k)
            if (ch->sends[k] == send) slot = k;
        int32_t list = 0;
        const int32_t owner = mappingOwner(project, m, ch, &list);
        w[0] = 7;
        // A send's owner is named in the child list only.
        w[1] = list == 0 ? owner : -1;
        w[2] = channelIndex(0, w[1], ch);
        w[3] = slot;
        return true;
    }
    if (t->kind == kindAudioPin) {
        CChannel* ch = static_cast<CChannel*>(t);
        w[0] = 6;
        w[2] = mappingOwner(project, m, ch, &w[1]);
        w[3] = channelIndex(w[1], w[2], ch);
        return true;
    }
    CComp* c = static_cast<CComp*>(t);
    if (c->hostChannel && c->hostChannel->owner) {
        CChannel* ch = c->hostChannel;
        w[0] = 4;
        w[2] = mappingOwner(project, m, ch, &w[1]);
        w[3] = channelIndex(w[1], w[2], ch);
        w[4] = ch->inserts.indexOf(c);
        return true;
    }
    const int child = project->children.indexOf(c);
    if (child >= 0) {
        w[0] = 1;
        w[1] = child;
        return true;
    }
    w[0] = 3;
    w[1] = project->buses.indexOf(c);
    return true;
}

void writeControllerMaps(CProject* project, CStream* s) {
    for (CControllerMap* map : listItems<CControllerMap>(project->controllerMaps)) {
        CStr name = map->getName();
        s->writeBlockHeader(CStr("cm"), 20 + name.length());
        s->writeString(name);
        s->writeByte(map->flag);
        for (int i = 0; i < 3; ++i) s->writeByte(0);
        for (int i = 0; i < 3; ++i) s->writeInt(0);
        for (CControllerMapping* m : listItems<CControllerMapping>(map->mappings)) {
            int32_t w[5];
            if (!mappingTarget(project, m, w)) continue;
            s->writeBlockHeader(CStr("cmap"), 48);
            for (int32_t v : w) s->writeInt(v);
            s->writeInt(m->enabled);
            s->writeInt(m->paramIndex);
            s->writeInt(m->controller);
            s->writeInt(m->rangeMin);
            s->writeInt(m->rangeMax);
            s->writeInt(0);
            s->writeInt(0);
        }
    }
}

// The cables into a sequencer's tracks from outside the song are stored as
// cables into the sequencer's pins (which are the tracks' pins).
void trackCables(CComp* c, CList* audio, CList* midi) {
    if (c->type != compSequencer) return;
    for (CTrack* t : listItems<CTrack>(static_cast<CSequencer*>(c)->tracks)) {
        for (void* a : listItems<void>(t->audioCables)) audio->add(a);
        for (CMidiCable* m : listItems<CMidiCable>(t->midiCables))
            if (!m->source || m->source->type != compTrack) midi->add(m);  // track to track: "trackmc"
    }
}

}  // namespace

bool writeProject(CProject* project, CProjectFileHost* host, CStream* s) {
    if (!project || !host || !s) return false;
    const int before = s->tell();
    // A failure raised while writing (a component's save running out of
    // memory) ends the write as a short stream does.
    bool raised = false;
    try {
        s->writeString(CStr("QVF"));
        s->writeBlockHeader(CStr("bpm"), 4);
        // The tempo the user set: the working copy follows it only at the next
        // audio block, which never comes while the device is stopped.
        s->writeFloat(project->setTempoValue);
        writeIntBlock(s, "loop", project->loopOn);
        s->writeBlockHeader(CStr("audiodir"), 4 + project->audioFolderName.length());
        s->writeString(project->audioFolderName);
        writeAudioFiles(project, host, s);
        for (int i = 0; i < host->pages.count(); ++i) {
            const int start = beginBlock(s, CStr("page"));
            s->writeString(host->pages.getAt(i));
            for (int k = 0; k < 4; ++k) s->writeInt(0);
            s->endBlock(start);
        }
        writeIntBlock(s, "pagei", host->currentPage);
        writeIntBlock(s, "pageModular", host->pageModular);
        writeComp(s, placeRoot, project);
        for (CComp* c : listItems<CComp>(project->children)) writeComp(s, placeChild, c);
        for (CComp* c : listItems<CComp>(project->buses)) writeComp(s, placeBus, c);
        if (host->mixerPage) {
            host->mixerPage->prepareSave();
            host->mixerRect = host->mixerPage->editorRect;
        }
        const int mixer = beginBlock(s, CStr("mixer"));
        host->saveMixer(s);
        s->endBlock(mixer);
        writeEditorRect(s, "mixed", host->mixerRect);
        writeAudioCables(s, project, trackCables);
        static const char* const cc[5] = {"ccplay", "ccstop", "ccrew", "ccrec", "ccbpm"};
        for (int i = 0; i < 5; ++i) writeIntBlock(s, cc[i], project->learnedControllers[i]);
        writeControllerMaps(project, s);
        writeIntBlock(s, "cmi", project->currentControllerMap);
        writeEditorRect(s, "cmed", project->mapRect);
        s->writeBlockHeader(CStr("automap"), 68);
        s->writeInt(16);
        for (const CRemoteBinding& b : project->remote) s->writeInt(b.controller);
        s->writeBlockHeader(CStr("modsb"), 8);
        s->writeInt(host->modularScroll[0]);
        s->writeInt(host->modularScroll[1]);
    } catch (...) {
        raised = true;
        host->setBusy(false);
    }
    // A stream that could not take every byte (memory, disk) failed.
    if (raised || s->tell() <= before || s->getSize() < s->tell()) {
        host->showMessage(CStr("There was an error saving ") + project->projectPath, CStr("Save"));
        host->setDisplayText(CStr());
        return false;
    }
    project->modified = false;
    host->setDisplayText(CStr());
    return true;
}
