#pragma once
// What the plug-in host's tests share: the test plug-ins put into folders
// under the names a test wants (the built libraries under Wine; natively an
// empty stand-in naming the plug-in, which a test loader maps to the same
// plug-in's code linked into the test program), a settings file whose
// "VSTFolders" the test writes, the host's questions answered and its
// messages caught, and the loads and releases of libraries counted.

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "processors/vst/plugin_library.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "test_plugin_probe.h"
#include "test_support.h"

#ifndef _WIN32
extern "C" AEffect* testSynthPluginMain(audioMasterCallback host);
extern "C" AEffect* testEffectPluginMain(audioMasterCallback host);
extern "C" AEffect* testPlainEffectPluginMain(audioMasterCallback host);
extern "C" AEffect* testBadMagicPluginMain(audioMasterCallback host);
extern "C" CTestPluginProbe* testSynthClosedProbe();
extern "C" CTestPluginProbe* testEffectClosedProbe();
extern "C" CTestPluginProbe* testPlainEffectClosedProbe();
#endif

namespace vsttest {

enum Kind { kindSynth, kindEffect, kindPlainEffect, kindBadMagic, kindNotALibrary };

inline const char* libraryName(Kind k) {
    switch (k) {
    case kindSynth: return "tonavoq_test_synth.dll";
    case kindEffect: return "tonavoq_test_effect.dll";
    case kindPlainEffect: return "tonavoq_test_effect_plain.dll";
    case kindBadMagic: return "tonavoq_test_bad_magic.dll";
    default: return "";
    }
}

inline std::string builtPluginPath(Kind k) { return testHostPath(std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/" + libraryName(k)); }

inline void makeFolders(const std::string& path) {
    const char sep = testPathSep();
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == sep) makeFolder(CStr(path.substr(0, i).c_str()));
}

// The plug-in of the kind at folder + name (folders made as needed).
inline std::string install(const std::string& folder, Kind k, const std::string& name) {
    const std::string path = folder + name;
    makeFolders(path);
#ifdef _WIN32
    if (k != kindNotALibrary) {
        EXPECT_TRUE(copyFile(CStr(builtPluginPath(k).c_str()), CStr(path.c_str()))) << path;
        return path;
    }
#endif
    std::ofstream(path, std::ios::binary) << (k == kindNotALibrary ? "plain text" : libraryName(k));
    return path;
}

class CRig;
inline CRig*& currentRig() {
    static CRig* rig = nullptr;
    return rig;
}

// Loads through the system (Windows) or by the stand-in's contents
// (natively), counting what it does.
class CCountingLoader : public CPluginLoader {
public:
    bool load(const CStr& path, CPluginLibrary* library) override {
        loads.push_back(path.text());
#ifdef _WIN32
        return systemPluginLoader()->load(path, library);
#else
        std::ifstream in(path.text(), std::ios::binary);
        std::string word((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (word == libraryName(kindSynth)) library->pluginMain = testSynthPluginMain;
        else if (word == libraryName(kindEffect)) library->pluginMain = testEffectPluginMain;
        else if (word == libraryName(kindPlainEffect)) library->pluginMain = testPlainEffectPluginMain;
        else if (word == libraryName(kindBadMagic)) library->pluginMain = testBadMagicPluginMain;
        else return false;
        library->handle = this;
        ++held;
        return true;
#endif
    }
    void release(void* handle) override {
        ++releases;
#ifdef _WIN32
        systemPluginLoader()->release(handle);
#else
        if (handle) --held;
#endif
    }
    std::vector<std::string> loads;
    int releases = 0;
    int held = 0;
};

// The settings, the loader and the user's answers of one test.
class CRig {
public:
    CRig() : dir(testTempDir()), settings(dir + "tonavoQV.ini") {
        setSettingsFilePath(CStr(settings.c_str()));
        setFolders({});
        currentRig() = this;
        setPluginLoader(&loader);
        CVstHostUi ui;
        ui.askFolderSetup = [](CVstPlugin* p) {
            CRig* r = currentRig();
            ++r->setupQuestions;
            r->asked.push_back(p->getName().text());
            return r->onSetup ? r->onSetup() : false;
        };
        ui.askLoadOutside = [](CVstPlugin*, const CStr& path) {
            CRig* r = currentRig();
            r->outsideQuestions.push_back(path.text());
            if (r->onOutsideQuestion) r->onOutsideQuestion();
            return r->loadOutside;
        };
        ui.message = [](const CStr& caption, const CStr& text) {
            currentRig()->messages.push_back(std::string(caption.text()) + "|" + text.text());
        };
        setVstHostUi(ui);
    }
    ~CRig() {
        setVstHostUi(CVstHostUi());
        setPluginLoader(nullptr);
        currentRig() = nullptr;
        setSettingsFilePath(CStr());
    }
    // The "VSTFolders" section: one line a folder, "folder=name".
    void setFolders(const std::vector<std::string>& folders) {
        CStrList lines;
        lines.add(CStr("[VSTFolders]"));
        for (const std::string& f : folders) lines.add(CStr((f + "=" + "name").c_str()));
        lines.saveToFile(CStr(settings.c_str()));
    }
    std::string folder(const std::string& name) {
        std::string f = dir + name;
        makeFolder(CStr(f.c_str()));
        return f;
    }

    std::string dir;
    std::string settings;
    CCountingLoader loader;
    int setupQuestions = 0;
    std::vector<std::string> asked;
    std::function<bool()> onSetup;
    std::vector<std::string> outsideQuestions;
    bool loadOutside = false;
    std::function<void()> onOutsideQuestion;  // while the question is open
    std::vector<std::string> messages;
};

inline CTestPluginProbe* probe(CVstPlugin* p) {
    return p && p->effect ? static_cast<CTestPluginProbe*>(p->effect->object) : nullptr;
}

// A component of the project for the library at path, loaded as the menus
// load one (default pins, then createPins and ask).
inline CVstPlugin* makePlugin(CProject* project, const std::string& path, bool createPins = true, bool ask = true) {
    CVstPlugin* p = new CVstPlugin(project);
    p->pluginPath = CStr(path.c_str());
    p->createPorts();
    p->loadPlugin(createPins, ask);
    return p;
}

// The opcodes the plug-in received, in order (idle requests not counted).
inline std::vector<int> calls(const CTestPluginProbe* p) {
    return p ? std::vector<int>(p->calls, p->calls + p->callCount) : std::vector<int>();
}

// Keeps a library loaded while it lives, so that what its closed instance
// recorded can be read after the host has released it.
class CLibraryHold {
public:
    explicit CLibraryHold(const std::string& path) {
#ifdef _WIN32
        module = LoadLibraryA(path.c_str());
#endif
        (void)path;
    }
    ~CLibraryHold() {
#ifdef _WIN32
        if (module) FreeLibrary(module);
#endif
    }
    // The probe of the instance the plug-in closed last.
    CTestPluginProbe* closedProbe(Kind k) {
#ifdef _WIN32
        typedef CTestPluginProbe* (*Probe)();
        Probe f = module ? reinterpret_cast<Probe>(reinterpret_cast<void*>(GetProcAddress(module, "testPluginClosedProbe")))
                         : nullptr;
        return f ? f() : nullptr;
#else
        switch (k) {
        case kindSynth: return testSynthClosedProbe();
        case kindEffect: return testEffectClosedProbe();
        case kindPlainEffect: return testPlainEffectClosedProbe();
        default: return nullptr;
        }
#endif
    }
#ifdef _WIN32
    HMODULE module = nullptr;
#endif
};

}  // namespace vsttest
