// The preview loader's thread: a clip's part rendered through a project
// root of its own. The root is made here and deleted here; it is never the
// current project, starts no thread, keeps the clip's samples in its own
// pool and never opens the settings file (its options keep their defaults,
// none of which the sound depends on). Its plug-ins load from the folders
// the request brought, without a question (nobody can be asked here), and
// play into its Audio Out as the clip's reader cables them.
#include <cmath>
#include <memory>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/sequencer.h"
#include "setup/preview/preview_load.h"
#include "setup/preview/preview_rules.h"

namespace {

constexpr int kClipBlock = 1024;

}  // namespace

CAudioFile* renderClipPreview(const CStr& path, const CPreviewFormat& format) {
    const float rate = format.sampleRate >= 1.0f && format.sampleRate <= 1e6f ? format.sampleRate : 44100.0f;
    std::unique_ptr<CProject> root(new CProject(nullptr, true));
    root->readsSettings = false;
    for (const CStr& folder : format.pluginFolders) root->pluginFolders.add(folder);
    // Its tracks draw no colour from the palette: that is the window
    // thread's, and the song's next track keeps the colour it would have.
    root->setOption("rndTrackCol", 0);
    root->setSampleRate(rate);
    root->setBlockSize(kClipBlock);
    root->setTempo(format.tempo);
    root->tempo = root->setTempoValue;
    CAudioOut* out = new CAudioOut(root.get());
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kClipBlock);
    root->children.add(out);
    CSequencer* seq = new CSequencer(root.get());
    seq->createPorts();
    root->children.add(seq);

    CUndoAction* step = root->beginUndoStep(CStr("Clip"), seq, 0);
    CPart* part = readTrackContent(seq, nullptr, path, step, 0, kPluginsInFolders);
    root->commitUndoStep(step, false);
    root->idle();
    if (!part) return nullptr;

    const double exact = std::floor(root->ticksToSamples(seq->partLength(part)));
    const double most = static_cast<double>(static_cast<int32_t>(rate)) * kPreviewSeconds;
    const int64_t length = exact > 0 ? static_cast<int64_t>(exact < most ? exact : most) : 0;
    CAudioFile* sound = newPreviewSound(static_cast<int32_t>(rate), 2, length);
    if (!sound) return nullptr;
    int16_t* frames = reinterpret_cast<int16_t*>(sound->data);
    root->setPosition(0);
    root->play();
    for (int64_t done = 0; done < length;) {
        const int n = length - done < kClipBlock ? static_cast<int>(length - done) : kClipBlock;
        {
            CEngineLock lock(root->engine);
            root->prepare(n);
            root->processBlock(n);
        }
        CChannel* ch = out->firstOutputChannel();
        if (ch && ch->bufferL && ch->bufferR && ch->bufferFrames >= n) {
            int16_t* at = frames + done * 2;
            for (int i = 0; i < n; ++i, at += 2) {
                at[0] = mixPreviewSample(at[0], ch->bufferL[i]);
                at[1] = mixPreviewSample(at[1], ch->bufferR[i]);
            }
        }
        done += n;
    }
    root->stop();
    return sound;
}
