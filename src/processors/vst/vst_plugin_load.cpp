// GUI thread (and the preview loader's, for the root of its own): finding,
// loading and opening a plug-in's library.
//
// A library runs its code in the program as soon as it is loaded, and the
// path comes from a file (a project, a track preset, a clip): a stored path
// that exists is the library meant, and it is loaded at once when it lies
// inside one of the user's plug-in folders; outside them the user is asked
// first (never without asking), and it is never swapped for a file of the
// same name. Only a path that no longer exists is looked for by its file
// name in the folders.
#include <memory>

#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/base/locked_file.h"
#include "processors/vst/host_callback.h"
#include "processors/vst/plugin_folders.h"
#include "processors/vst/plugin_library.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"

namespace {

// The file name of a path without its extension (a leading dot stays).
CStr componentName(const CStr& path) {
    const CStr file = pathFileName(path);
    const char* t = file.text();
    for (int i = file.length() - 1; i >= 1; --i)
        if (t[i] == '.') return file.mid(0, i);
    return file;
}

}  // namespace

void CVstPlugin::loadPlugin(bool createPins, bool ask) {
    loadPlugin(createPins, ask ? kPluginsAsk : kPluginsInFolders);
}

void CVstPlugin::loadPlugin(bool createPins, CPluginPolicy policy) {
    if (isOpen) return;
    setName(componentName(pluginPath));
    if (policy == kPluginsNever || pluginPath.isEmpty() || CPluginLoadBlock::active()) return;
    // A root of a thread's own (a clip's preview) has nobody to ask or tell.
    const bool withUser = !project || project->readsSettings;
    if (!withUser) policy = kPluginsInFolders;
    const bool askOutside = policy == kPluginsAsk || policy == kPluginsAskOutside;
    const bool askSetup = policy == kPluginsAsk;

    CStr working = pluginPath;
    // The library found or agreed to is held from the check to its load: no
    // one can write, rename or delete it meanwhile, also while the user is
    // asked. One that cannot be held is not loaded.
    std::unique_ptr<CLockedFile> held;
    if (fileExists(working)) {
        held.reset(new CLockedFile(working));
        CStrList folders;
        pluginFoldersOf(project, &folders);
        if (!liesInPluginFolder(working, folders) && (!askOutside || !askLoadOutside(this, working))) return;
    } else {
        for (;;) {
            CStrList folders;
            pluginFoldersOf(project, &folders);
            const CStr found = findInPluginFolders(pathFileName(working), folders);
            if (!found.isEmpty()) {
                working = found;
                held.reset(new CLockedFile(working));
                break;
            }
            // Asked again for as long as the user sets folders up and the
            // file is still in none of them.
            if (!askSetup || !askFolderSetup(this)) return;
        }
    }

    pluginPath = working;
    pluginFolder = pathFolder(working);
    CPluginLoader* loader = pluginLoader();
    CPluginLibrary library;
    if (held->isOpen() && loader->load(working, &library)) {
        VstEntryProc entry = library.main ? library.main : library.pluginMain;
        AEffect* e = entry ? entry(vstHostCallback) : nullptr;
        libraryHandle = library.handle;
        if (!openEffect(e, createPins)) {
            loader->release(library.handle);
            libraryHandle = nullptr;
        }
    }
    held.reset();
    if (!isOpen && withUser) vstMessage(CStr("VST"), CStr("Failed to open ") + getName());
}

bool CVstPlugin::openEffect(AEffect* e, bool createPins) {
    if (!e || e->magic != kEffectMagic) return false;
    // More channels than the pointer arrays hold: refused, never overrun.
    // The plug-in made itself; effClose lets it go again.
    if (e->numInputs < 0 || e->numOutputs < 0 || e->numInputs > kMaxChannels || e->numOutputs > kMaxChannels) {
        if (e->dispatcher) e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        return false;
    }
    effect = e;
    e->resvd1 = reinterpret_cast<intptr_t>(this);
    hasOwnEditor = (e->flags & effFlagsHasEditor) != 0;
    dispatch(effOpen);
    char midiOut[] = "sendVstMidiEvent";
    sendsMidi = dispatch(effCanDo, 0, 0, midiOut) == 1;
    if (sendsMidi) addMidiOutput();
    dispatch(effSetProgram, 0, 0);
    dispatch(effSetSampleRate, 0, 0, nullptr, project ? project->sampleRate : 44100.0f);
    dispatch(effSetBlockSize, 0, project ? project->blockSize : 1024);
    dispatch(effMainsChanged, 0, power == 1 ? 1 : 0);
    isOpen = true;
    if (createPins) syncPins();
    return true;
}
