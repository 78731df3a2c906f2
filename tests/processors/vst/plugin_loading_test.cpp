// Loading: finding the library (the plug-in folders and the safe form of
// stored paths), the entry point, the opening sequence the test plug-ins
// record, failures, and closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "framework/base/mem_stream.h"
#include "processors/vst/plugin_folders.h"
#include "vst_test_rig.h"

using namespace vsttest;

namespace {

class PluginLoading : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(new CProject(nullptr, true));
        project->sampleRate = 48000.0f;
        project->setBlockSize(256);
        plugins = rig.folder("plugins") + sep();
        rig.setFolders({rig.dir + "plugins"});
    }
    static std::string sep() { return std::string(1, testPathSep()); }
    CRig rig;
    std::unique_ptr<CProject> project;
    std::string plugins;
};

TEST_F(PluginLoading, TheOpeningSequenceRunsInItsOrder) {
    const std::string path = install(plugins, kindSynth, "Synth.dll");
    CLibraryHold hold(path);
    CVstPlugin* p = makePlugin(project.get(), path);
    ASSERT_TRUE(p->isOpen);
    CTestPluginProbe* probe = vsttest::probe(p);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(calls(probe), (std::vector<int>{effOpen, effCanDo, effSetProgram, effSetSampleRate, effSetBlockSize,
                                             effMainsChanged, effGetOutputProperties}));
    EXPECT_FLOAT_EQ(probe->sampleRate, 48000.0f);
    EXPECT_EQ(probe->blockSize, 256);
    EXPECT_EQ(probe->mains, 1);
    EXPECT_EQ(probe->program, 0);
    // What the host told the plug-in about itself while it opened.
    EXPECT_EQ(probe->hostVersion, 2300);
    EXPECT_STREQ(probe->hostVendor, "QV Software");
    EXPECT_STREQ(probe->hostProduct, "tonavoQV");
    // The plug-in sends MIDI: it got an output pin; two outputs said
    // stereo: one stereo channel.
    EXPECT_EQ(p->midiOutputs.count, 1);
    EXPECT_EQ(p->midiInputs.count, 1);
    ASSERT_EQ(p->outputChannels.count, 1);
    EXPECT_EQ(p->firstOutputChannel()->channels, 2);
    EXPECT_EQ(p->audioInputs.count, 0);
    EXPECT_EQ(p->pluginFolder, CStr(plugins.c_str()));
    EXPECT_FALSE(p->hasOwnEditor);
    EXPECT_TRUE(rig.messages.empty());

    // The component goes: the plug-in is closed, the library released.
    delete p;
    CTestPluginProbe* closed = hold.closedProbe(kindSynth);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->calls[closed->callCount - 1], effClose);
    EXPECT_EQ(rig.loader.releases, 1);
}

TEST_F(PluginLoading, APowerOffComponentOpensWithMainsOff) {
    const std::string path = install(plugins, kindEffect, "Fx.dll");
    CVstPlugin* p = new CVstPlugin(project.get());
    p->pluginPath = CStr(path.c_str());
    p->power = 0;
    p->loadPlugin(true, true);
    ASSERT_TRUE(p->isOpen);
    EXPECT_EQ(probe(p)->mains, 0);
    // No "sendVstMidiEvent": no MIDI output pin. A stereo pair each way.
    EXPECT_EQ(p->midiOutputs.count, 0);
    ASSERT_EQ(p->audioInputs.count, 1);
    EXPECT_EQ(p->firstAudioInput()->channels, 2);
    EXPECT_TRUE(p->hasOwnEditor);
    delete p;
}

TEST_F(PluginLoading, TheComponentIsNamedAfterTheLibraryFile) {
    const std::string path = install(plugins, kindSynth, "My.Synth.dll");
    CVstPlugin* p = makePlugin(project.get(), path);
    EXPECT_TRUE(p->isOpen);
    EXPECT_EQ(p->getName(), "My.Synth");
    delete p;
}

TEST_F(PluginLoading, AMovedLibraryIsFoundInTheFirstListedFolderTree) {
    // Stored where it no longer is; two listed folders hold it, the first
    // one two levels down.
    const std::string first = rig.folder("first") + sep();
    const std::string second = rig.folder("second") + sep();
    rig.setFolders({rig.dir + "first", rig.dir + "second"});
    const std::string deep = install(first + "a" + sep() + "b" + sep(), kindSynth, "Synth.dll");
    install(second, kindSynth, "Synth.dll");
    CVstPlugin* p = makePlugin(project.get(), rig.dir + "gone" + sep() + "Synth.dll");
    EXPECT_TRUE(p->isOpen);
    EXPECT_EQ(p->pluginPath, CStr(deep.c_str()));
    EXPECT_EQ(p->pluginFolder, CStr((first + "a" + sep() + "b" + sep()).c_str()));
    EXPECT_EQ(rig.setupQuestions, 0);
    delete p;
}

TEST_F(PluginLoading, TheFolderSearchComparesNamesIgnoringCase) {
    const std::string root = rig.folder("tree") + sep();
    install(root + "x" + sep() + "y" + sep(), kindSynth, "SYNTH.DLL");
    CStr name("Synth.dll");
    bool found = false;
    findFileInFolderTree(name, CStr((rig.dir + "tree").c_str()), found);
    EXPECT_TRUE(found);
    // The searched name's own spelling, in the folder it was found in.
    EXPECT_EQ(name, CStr((root + "x" + sep() + "y" + sep() + "Synth.dll").c_str()));
    // Once found, nothing more happens.
    findFileInFolderTree(name, CStr(plugins.c_str()), found);
    EXPECT_EQ(name, CStr((root + "x" + sep() + "y" + sep() + "Synth.dll").c_str()));
#ifdef _WIN32
    // The file system ignores case too: the library loads.
    rig.setFolders({rig.dir + "tree"});
    CVstPlugin* p = makePlugin(project.get(), rig.dir + "old" + sep() + "Synth.dll");
    EXPECT_TRUE(p->isOpen);
    delete p;
#endif
}

TEST_F(PluginLoading, AMissingLibraryAsksAgainWhileTheUserSetsFoldersUp) {
    rig.setFolders({});
    int rounds = 0;
    rig.onSetup = [&] {
        // The user adds no folder twice, then gives up.
        return ++rounds < 3;
    };
    CVstPlugin* p = makePlugin(project.get(), rig.dir + "nowhere" + sep() + "Lost.dll");
    EXPECT_FALSE(p->isOpen);
    EXPECT_EQ(rig.setupQuestions, 3);
    EXPECT_EQ(rig.asked[0], "Lost");
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_TRUE(rig.loader.loads.empty());
    // The path stays as stored, for the next save.
    EXPECT_EQ(p->pluginPath, CStr((rig.dir + "nowhere" + sep() + "Lost.dll").c_str()));
    delete p;

    // The folder set up during the question is searched at once.
    const std::string later = rig.folder("later") + sep();
    rig.onSetup = [&] {
        install(later, kindSynth, "Lost.dll");
        rig.setFolders({rig.dir + "later"});
        return true;
    };
    rig.setupQuestions = 0;
    p = makePlugin(project.get(), rig.dir + "nowhere" + sep() + "Lost.dll");
    EXPECT_TRUE(p->isOpen);
    EXPECT_EQ(rig.setupQuestions, 1);
    delete p;
}

TEST_F(PluginLoading, WithoutAskingAMissingLibraryStaysClosedSilently) {
    CVstPlugin* p = makePlugin(project.get(), rig.dir + "Lost.dll", true, false);
    EXPECT_FALSE(p->isOpen);
    EXPECT_EQ(rig.setupQuestions, 0);
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_EQ(p->paramCount(), 0);
    EXPECT_EQ(p->programCount(), 0);
    EXPECT_EQ(p->paramName(0), "");
    EXPECT_EQ(p->getParam(3), 0.0f);
    EXPECT_EQ(p->latency(), 0);
    // Power and wet stay component settings.
    p->setParam(paramWet, 0.25f);
    EXPECT_EQ(p->getParam(paramWet), 0.25f);
    EXPECT_EQ(p->paramDisplay(paramWet), "25%");
    EXPECT_EQ(p->paramDisplay(paramPower), "On");
    delete p;
}

// Stored paths come from files: a library outside the plug-in folders is
// never loaded without the user's word, and never while asking is off.
TEST_F(PluginLoading, ALibraryOutsideThePluginFoldersIsLoadedOnlyWhenTheUserAgrees) {
    const std::string elsewhere = install(rig.folder("downloads") + sep(), kindSynth, "Synth.dll");
    CVstPlugin* p = makePlugin(project.get(), elsewhere, true, false);
    EXPECT_FALSE(p->isOpen);
    EXPECT_TRUE(rig.loader.loads.empty());
    EXPECT_TRUE(rig.outsideQuestions.empty());
    delete p;

    p = makePlugin(project.get(), elsewhere);
    EXPECT_FALSE(p->isOpen);
    ASSERT_EQ(rig.outsideQuestions.size(), 1u);
    EXPECT_EQ(rig.outsideQuestions[0], elsewhere);
    EXPECT_TRUE(rig.loader.loads.empty());
    delete p;

    rig.loadOutside = true;
    p = makePlugin(project.get(), elsewhere);
    EXPECT_TRUE(p->isOpen);
    EXPECT_EQ(rig.loader.loads, std::vector<std::string>{elsewhere});
    delete p;
}

// A stored path that exists is the library meant, even when a folder holds
// a file of the same name: it is never swapped for that file, and the
// stored path stays as it was when the library is not loaded.
TEST_F(PluginLoading, AStoredPathThatExistsIsNeverSwappedForTheFoldersCopy) {
    install(plugins, kindSynth, "Synth.dll");
    const std::string elsewhere = install(rig.folder("elsewhere") + sep(), kindSynth, "Synth.dll");
    struct Case {
        bool ask, agree, open;
        size_t questions;
    } cases[] = {{true, true, true, 1}, {true, false, false, 1}, {false, true, false, 0}};
    for (const Case& c : cases) {
        rig.loadOutside = c.agree;
        rig.outsideQuestions.clear();
        rig.loader.loads.clear();
        CVstPlugin* p = makePlugin(project.get(), elsewhere, true, c.ask);
        EXPECT_EQ(p->isOpen, c.open) << c.ask << c.agree;
        EXPECT_EQ(rig.outsideQuestions.size(), c.questions) << c.ask << c.agree;
        EXPECT_EQ(p->pluginPath, CStr(elsewhere.c_str())) << c.ask << c.agree;
        EXPECT_EQ(rig.loader.loads, c.open ? std::vector<std::string>{elsewhere} : std::vector<std::string>())
            << c.ask << c.agree;
        delete p;
    }
    EXPECT_EQ(rig.setupQuestions, 0);
}

// A clip dropped on the song asks before a library outside the folders is
// loaded, as a project does, and loads it on yes; a missing one is looked
// for in the folders without a question.
TEST_F(PluginLoading, AClipsPolicyAsksOnlyBeforeALibraryOutsideTheFolders) {
    const std::string inside = install(plugins, kindSynth, "Synth.dll");
    const std::string elsewhere = install(rig.folder("downloads") + sep(), kindSynth, "Synth.dll");
    const std::string missing = rig.dir + "gone" + sep() + "Lost.dll";
    struct Case {
        const std::string& path;
        bool agree, open;
        size_t questions;
    } cases[] = {{inside, false, true, 0},
                 {elsewhere, true, true, 1},
                 {elsewhere, false, false, 1},
                 {missing, true, false, 0}};
    for (const Case& c : cases) {
        rig.loadOutside = c.agree;
        rig.outsideQuestions.clear();
        rig.loader.loads.clear();
        CVstPlugin* p = new CVstPlugin(project.get());
        p->pluginPath = CStr(c.path.c_str());
        p->createPorts();
        p->loadPlugin(true, kPluginsAskOutside);
        EXPECT_EQ(p->isOpen, c.open) << c.path << c.agree;
        EXPECT_EQ(rig.outsideQuestions.size(), c.questions) << c.path << c.agree;
        EXPECT_EQ(p->pluginPath, CStr(c.path.c_str()));
        EXPECT_EQ(rig.loader.loads, c.open ? std::vector<std::string>{c.path} : std::vector<std::string>()) << c.path;
        delete p;
    }
    EXPECT_EQ(rig.setupQuestions, 0);
    EXPECT_TRUE(rig.messages.empty());
}

#ifdef _WIN32
// The library the user agreed to is the library loaded: while the question
// is open nobody can write over it or delete it.
TEST_F(PluginLoading, ALibraryAgreedToCannotBeSwappedBeforeItLoads) {
    const std::string elsewhere = install(rig.folder("downloads") + sep(), kindSynth, "Synth.dll");
    bool written = true, removed = true;
    rig.loadOutside = true;
    rig.onOutsideQuestion = [&] {
        std::ofstream over(elsewhere, std::ios::binary | std::ios::trunc);
        written = over.is_open();
        removed = std::remove(elsewhere.c_str()) == 0;
    };
    CVstPlugin* p = new CVstPlugin(project.get());
    p->pluginPath = CStr(elsewhere.c_str());
    p->createPorts();
    p->loadPlugin(true, kPluginsAskOutside);
    rig.onOutsideQuestion = nullptr;
    EXPECT_EQ(rig.outsideQuestions.size(), 1u);
    EXPECT_FALSE(written);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(p->isOpen);
    delete p;
}
#endif

// The preview's root of its own reads no settings (its thread never opens
// the file): its plug-ins load from the folders handed to it, and it asks
// and tells nobody, whatever the policy says.
TEST_F(PluginLoading, ARootThatReadsNoSettingsLoadsFromTheFoldersHandedToIt) {
    const std::string handed = rig.folder("handed") + sep();
    const std::string synth = install(handed, kindSynth, "Synth.dll");
    const std::string bad = install(handed, kindBadMagic, "Bad.dll");
    const std::string listed = install(plugins, kindEffect, "Fx.dll");  // in the settings' folder only
    std::unique_ptr<CProject> own(new CProject(nullptr, true));
    own->readsSettings = false;
    own->pluginFolders.add(CStr((rig.dir + "handed").c_str()));
    rig.loadOutside = true;
    rig.onSetup = [] { return false; };
    const uint32_t asked = settingsPathsAskedBehindBarrier();
    CSettingsBarrier loaderThread;
    struct Case {
        std::string path;
        bool open;
    } cases[] = {{synth, true}, {rig.dir + "gone" + sep() + "Synth.dll", true}, {listed, false}, {bad, false},
                 {rig.dir + "gone" + sep() + "Lost.dll", false}};
    for (const Case& c : cases) {
        CVstPlugin* p = new CVstPlugin(own.get());
        p->pluginPath = CStr(c.path.c_str());
        p->createPorts();
        p->loadPlugin(true, kPluginsAsk);
        EXPECT_EQ(p->isOpen, c.open) << c.path;
        delete p;
    }
    EXPECT_EQ(settingsPathsAskedBehindBarrier(), asked);
    EXPECT_TRUE(rig.outsideQuestions.empty());
    EXPECT_EQ(rig.setupQuestions, 0);
    EXPECT_TRUE(rig.messages.empty());
}

TEST_F(PluginLoading, APathThatClimbsOutOfAFolderIsNotInside) {
    install(rig.folder("outside") + sep(), kindSynth, "Evil.dll");
    const std::string climbing = plugins + ".." + sep() + "outside" + sep() + "Evil.dll";
    CStrList folders;
    folders.add(CStr((rig.dir + "plugins").c_str()));
    EXPECT_FALSE(liesInPluginFolder(CStr(climbing.c_str()), folders));
    EXPECT_TRUE(liesInPluginFolder(CStr((plugins + "sub" + sep() + "x.dll").c_str()), folders) ||
                !fileExists(CStr((plugins + "sub").c_str())));
    CVstPlugin* p = makePlugin(project.get(), climbing, true, false);
    EXPECT_FALSE(p->isOpen);
    EXPECT_TRUE(rig.loader.loads.empty());
    delete p;
}

TEST_F(PluginLoading, APreviewNeverLoadsALibrary) {
    const std::string path = install(plugins, kindSynth, "Synth.dll");
    {
        CPluginLoadBlock preview;
        CVstPlugin* p = makePlugin(project.get(), path);
        EXPECT_FALSE(p->isOpen);
        EXPECT_EQ(p->getName(), "Synth");
        delete p;
    }
    EXPECT_TRUE(rig.loader.loads.empty());
    EXPECT_EQ(rig.setupQuestions, 0);
    CVstPlugin* p = makePlugin(project.get(), path);
    EXPECT_TRUE(p->isOpen);
    delete p;
}

// A payload's "filename" opens the library as its reader's policy allows;
// a copy opens it again through its own load, which asks, also when the
// plug-in it copies stayed closed.
TEST_F(PluginLoading, APayloadOpensItsLibraryAsTheReadersPolicyAllows) {
    const std::string inside = install(plugins, kindEffect, "Fx.dll");
    const std::string elsewhere = install(rig.folder("downloads") + sep(), kindEffect, "Fx.dll");
    struct Case {
        CPluginPolicy policy;
        const std::string& path;
        bool open;
        size_t questions;
    } cases[] = {{kPluginsNever, inside, false, 0},
                 {kPluginsInFolders, inside, true, 0},
                 {kPluginsInFolders, elsewhere, false, 0},  // never the folders' copy
                 {kPluginsAsk, inside, true, 0},
                 {kPluginsAsk, elsewhere, false, 1}};  // asked; the user says no
    for (const Case& c : cases) {
        CMemStream payload;
        {
            CVstPlugin stored(project.get());
            stored.pluginPath = CStr(c.path.c_str());
            stored.saveState(&payload);
        }
        rig.outsideQuestions.clear();
        rig.loader.loads.clear();
        CVstPlugin* p = new CVstPlugin(project.get());
        p->loadPolicy = c.policy;
        payload.seek(0, 0);
        p->load(&payload, payload.getSize());
        EXPECT_EQ(p->isOpen, c.open) << c.policy << " " << c.path;
        EXPECT_EQ(rig.outsideQuestions.size(), c.questions) << c.policy << " " << c.path;
        EXPECT_EQ(p->pluginPath, CStr(c.path.c_str())) << c.policy << " " << c.path;
        if (!c.open) { EXPECT_TRUE(rig.loader.loads.empty()) << c.policy; }
        CVstPlugin* copy = static_cast<CVstPlugin*>(p->copy());
        // The copy asks about a library outside the folders, once more.
        EXPECT_EQ(copy->isOpen, c.path == inside) << c.policy << " " << c.path;
        EXPECT_EQ(rig.outsideQuestions.size(), c.questions + (c.path == elsewhere ? 1 : 0)) << c.policy;
        EXPECT_EQ(copy->pluginPath, CStr(c.path.c_str()));
        delete copy;
        delete p;
    }
    // A library that was missing and has come back: the copy finds it.
    deleteFile(CStr(inside.c_str()));
    CMemStream payload;
    {
        CVstPlugin stored(project.get());
        stored.pluginPath = CStr(inside.c_str());
        stored.saveState(&payload);
    }
    CVstPlugin* p = new CVstPlugin(project.get());
    payload.seek(0, 0);
    p->load(&payload, payload.getSize());
    EXPECT_FALSE(p->isOpen);
    EXPECT_EQ(rig.setupQuestions, 1);
    install(plugins, kindEffect, "Fx.dll");
    CVstPlugin* copy = static_cast<CVstPlugin*>(p->copy());
    EXPECT_TRUE(copy->isOpen);
    delete copy;
    delete p;
}

TEST_F(PluginLoading, ALibraryThatDoesNotOpenIsReportedAndReleased) {
    struct Case {
        Kind kind;
        const char* file;
    } cases[] = {{kindBadMagic, "Bad.dll"}, {kindNotALibrary, "Text.dll"}};
    for (const Case& c : cases) {
        rig.messages.clear();
        const std::string path = install(plugins, c.kind, c.file);
        CVstPlugin* p = makePlugin(project.get(), path);
        EXPECT_FALSE(p->isOpen) << c.file;
        ASSERT_EQ(rig.messages.size(), 1u) << c.file;
        EXPECT_EQ(rig.messages[0], std::string("VST|Failed to open ") + p->getName().text());
        EXPECT_EQ(p->libraryHandle, nullptr);
        delete p;
    }
    // The library that loaded but did not open was released at once.
    EXPECT_EQ(rig.loader.releases, 1);
}

#ifdef _WIN32
TEST_F(PluginLoading, ALibraryExportingBothEntriesIsEnteredThroughMain) {
    const std::string synth = install(plugins, kindSynth, "Synth.dll");
    const std::string effect = install(plugins, kindEffect, "Effect.dll");
    CVstPlugin* s = makePlugin(project.get(), synth);
    CVstPlugin* e = makePlugin(project.get(), effect);
    ASSERT_TRUE(s->isOpen && e->isOpen);
    EXPECT_EQ(probe(s)->entry, 1);  // "main"
    EXPECT_EQ(probe(e)->entry, 2);  // only "VSTPluginMain"
    delete s;
    delete e;
}
#endif

}  // namespace
