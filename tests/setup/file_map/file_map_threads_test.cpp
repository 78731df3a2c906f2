// The program-change hand-off of the file mapper: the audio thread runs
// the MIDI remote with program changes while the GUI thread shows and
// hides the window, applies what arrived and edits the list (ThreadSanitizer
// in its build).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "setup/file_map/file_map.h"
#include "../setup_settings.h"
#include "test_support.h"

TEST(FileMapThreads, ProgramChangesFromTheAudioThreadOnlyStoreANumber) {
    CSetupSettings settings;
    CProject* project = new CProject(nullptr, true);
    CFileMap* map = attachFileMap(project, CStr(testTempDir().c_str()));
    ASSERT_EQ(map, projectFileMap(project));
    for (int i = 0; i < 8; ++i) map->projects.add(CStr("missing.qv"));
    CMidiIn* in = new CMidiIn(project);
    in->createPorts();
    project->children.add(in);
    CMidiBuffer* pin = in->firstMidiOutput();
    ASSERT_NE(pin, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int n = 0;
        while (!stop.load()) {
            pin->clear();
            pin->addMessage(0, packMidi(0xC0, n++ % 12, 0));
            project->handleMidiRemote();
            blocks.fetch_add(1);
        }
    });
    CWindow* shown = reinterpret_cast<CWindow*>(project);  // any non-null window will do
    int applied = 0;
    // Counts, not times, end the run (with a long cap): a loaded machine may
    // hold either thread back for a while.
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int round = 0; (round < 2000 || blocks.load() < 200 || applied < 20) && std::chrono::steady_clock::now() < cap;
         ++round) {
        const bool show = round % 3 != 0;
        project->fileMapperWindow.store(show ? shown : nullptr);
        map->listening.store(show);
        if (map->applyProgram()) ++applied;
        if (round % 7 == 0) map->projects.add(CStr("added.qv"));
        if (round % 11 == 0) map->removeProject(0);
        map->clearProjectToOpen();
        if (round % 50 == 0) std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(applied, 0);
    EXPECT_GE(map->selectedProject, 0);
    delete project;  // deletes the map with it
}
