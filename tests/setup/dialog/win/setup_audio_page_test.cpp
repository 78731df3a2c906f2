// The Audio and MIDI pages on the program's device class, driving the test
// ASIO driver through kelvad.dll, DirectSound on ALSA's null device and
// MIDI ports through the winmm seam.
#include "bridge/test_driver/test_asio_client.h"
#include "engine/engine_messages.h"
#include "engine/engine_os.h"
#include "engine/win/fake_winmm.h"
#include "../../win/setup_fixture.h"

namespace {

int silentBlock(float**, float** outputs, int, int nOutputs, int frames, KelvadMidiEvent*, int) {
    for (int c = 0; c < nOutputs; ++c)
        for (int i = 0; i < frames; ++i) outputs[c][i] = 0.0f;
    return 0;
}

void ignoreEngineMessage(const CStr&) {}

class SetupAudioPage : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        driver = &testAsioDriver();
        ASSERT_NE(driver->control, nullptr);
        driver->reset();
        driver->config().inputs = 2;
        driver->config().outputs = 4;
        setEngineMessageSink(ignoreEngineMessage);
        winmm = &FakeWinmm::install();
        setAudioBridgePath("");
        device = new CAudioDevice(silentBlock, nullptr);
        for (int i = 0; i < device->deviceCount(); ++i)
            if (device->deviceName(i) == TEST_ASIO_NAME) asio = i;
        ASSERT_GE(asio, 0);
        for (int c = 0; c < 4; ++c) device->enableOutput(c, true);
        device->enableInput(0, true);
        device->blockFrames = 512;
        device->start(asio);
        ASSERT_TRUE(device->isRunning());
        project->audioDevice = device;
        host.device = device;
    }
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        project->audioDevice = nullptr;
        delete device;
        FakeWinmm::uninstall();
        setEngineMessageSink(nullptr);
        SetupDialogTest::TearDown();
    }
    // The device made anew as the program makes it at start-up: its driver
    // and MIDI port lists read from what the system has now.
    void remakeDevice() {
        delete dialog;
        dialog = nullptr;
        project->audioDevice = nullptr;
        host.device = nullptr;
        delete device;
        device = new CAudioDevice(silentBlock, nullptr);
        project->audioDevice = device;
        host.device = device;
    }
    // The title and text of the message box a step shows, answered with
    // Return; "" when none came.
    std::string boxDuring(std::function<void()> step) {
        std::string text;
        CWhenReady answer(&app, [&] { return shownAbove(&app, dialog) != nullptr; }, [&] {
            CWindow* box = shownAbove(&app, dialog);
            std::vector<CLabel*> labels;
            collect(box, labels);
            text = box->name.text();
            for (CLabel* l : labels) text += "|" + std::string(l->caption.text());
            postKey(box, VK_RETURN);
        }, nullptr, 1500);
        step();
        return text;
    }
    CButton* advanced() {
        std::vector<CButton*> v;
        collect(dialog->content, v);
        for (CButton* b : v)
            if (b->caption == "Advanced") return b;
        return nullptr;
    }
    // The page's label of that text, or null.
    CLabel* label(const char* text) {
        std::vector<CLabel*> v;
        collect(dialog->content, v);
        for (CLabel* l : v)
            if (l->caption == text) return l;
        return nullptr;
    }
    // The page's columns are measured for the program's font (Arial 8 at 96
    // dots per inch), which this machine's Wine stands in for with a wider
    // one: of the texts, only the hint that says why the device lists are
    // off is checked to show whole, on the row that has room for it.
    bool busyHintWhole(CSetupDialog* d) {
        CLabel* hint = static_cast<CLabel*>(pageControl(d, "busy"));
        if (!hint || !hint->visible || hint->caption != "Not while recording or rendering") return false;
        for (const std::string& cut : cutTexts(d))
            if (cut.find("Not while") == 0) return false;
        return hint->x + hint->width <= d->content->width - 8;
    }
    // Types into a field after selecting all it holds, as a user replaces a value.
    void typeInto(CEdit* field, const char* text) {
        click(field);
        field->selectAll();
        typeText(dialog, text);
    }

    TestAsioDriver* driver = nullptr;
    FakeWinmm* winmm = nullptr;
    CAudioDevice* device = nullptr;
    int asio = -1;
};

}  // namespace

TEST_F(SetupAudioPage, ShowsTheOpenDriverWithItsChannels) {
    CSetupDialog* d = open(2);
    CComboBox* driverList = pageControl<CComboBox>(d, "driver");
    EXPECT_STREQ(driverList->selectedText().text(), "ASIO");
    EXPECT_STREQ(pageControl<CComboBox>(d, "device")->selectedText().text(), TEST_ASIO_NAME);
    ASSERT_NE(advanced(), nullptr);
    EXPECT_FALSE(hasText(d, "Apply"));
    EXPECT_STREQ(d->bufferSizeField->text.text(), "512");
    EXPECT_STREQ(d->sampleRateList->text.text(), "44100");
    EXPECT_EQ(listRows(d->inputList), (std::vector<std::string>{"[x] Test In 1", "[ ] Test In 2"}));
    EXPECT_EQ(listRows(d->outputList),
              (std::vector<std::string>{"[x] Test Out 1", "[x] Test Out 2", "[x] Test Out 3", "[x] Test Out 4"}));
    EXPECT_TRUE(hasText(d, "Audio inputs"));
    click(advanced());
    EXPECT_EQ(driver->counters().controlPanelCalls.load(), 1);
    // Every control where the page puts it, whatever the font.
    struct Place {
        const char* what;
        CControl* control;
        int x, y, w, h;
    } places[] = {
        {"Device", label("Device"), 8, 8, 64, 18},
        {"driver", driverList, 72, 8, 64, 18},
        {"device", pageControl(d, "device"), 144, 8, 128, 18},
        {"Advanced", advanced(), 280, 8, 64, 18},
        {"Buffer size", label("Buffer size"), 8, 32, 64, 18},
        {"buffer", d->bufferSizeField, 72, 32, 48, 16},
        {"Sample rate", label("Sample rate"), 144, 32, 64, 18},
        {"rate", d->sampleRateList, 208, 32, 64, 16},
        {"CPU", label("CPU"), 8, 56, 64, 18},
        {"cpu", pageControl(d, "cpu"), 72, 56, 96, 16},
        {"Record", label("Record"), 8, 80, 64, 18},
        {"format", d->recordFormatList, 72, 80, 64, 16},
        {"Latency", label("Latency"), 136, 80, 64, 18},
        {"latency", pageControl(d, "latency"), 200, 80, 64, 16},
        {"Temp Audio folder", label("Temp Audio folder"), 8, 104, 256, 18},
        {"temp", d->tempFolderField, 8, 124, 256, 18},
        {"Audio inputs", label("Audio inputs"), 8, 144, 256, 18},
        {"inputs", d->inputList, 8, 164, 256, 64},
        {"Audio outputs", label("Audio outputs"), 8, 236, 256, 18},
        {"outputs", d->outputList, 8, 256, 256, 64},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.control, nullptr) << p.what;
        EXPECT_EQ((std::vector<int>{p.control->x, p.control->y, p.control->width, p.control->height}),
                  (std::vector<int>{p.x, p.y, p.w, p.h}))
            << p.what;
    }
    EXPECT_EQ(label("Latency")->alignment, 0);  // centred
    // Apply, when it shows, at the row's right end.
    d->onAudioChanged(nullptr);
    d->layout();
    EXPECT_EQ(d->applyButton->x + d->applyButton->width, d->content->width - 8);
    EXPECT_EQ(d->applyButton->y, 32);
    saveScreenshot(d, "setup_audio_page");
}

TEST_F(SetupAudioPage, ApplyTakesOnlySizesAndRatesInRangeAndRestartsAtTheNextIdle) {
    CSetupDialog* d = open(2);
    struct Case {
        const char* size;
        const char* rate;
        int frames;
        float hz;
    } cases[] = {
        {"0", "192001", 512, 44100.0f},     {"20000", "0", 512, 44100.0f}, {"16384", "-5", 16384, 44100.0f},
        {"256", "192000", 256, 192000.0f}, {"abc", "x", 256, 192000.0f},
    };
    for (const Case& c : cases) {
        typeInto(d->bufferSizeField, c.size);
        // The field reports when it is left, not at each keystroke.
        EXPECT_FALSE(hasText(d, "Apply")) << c.size;
        EXPECT_FALSE(d->audioChanged);
        // The rate list's text part takes typed digits; leaving the size
        // field for it shows Apply.
        typeInto(d->sampleRateList, c.rate);
        ASSERT_TRUE(hasText(d, "Apply")) << c.size;
        EXPECT_TRUE(d->audioChanged);
        EXPECT_EQ(d->focused, d->sampleRateList);
        click(d->applyButton);
        EXPECT_EQ(device->blockFrames, c.frames) << c.size;
        EXPECT_EQ(device->sampleRateHz, c.hz) << c.rate;
        EXPECT_TRUE(device->restartPending) << c.size;
        EXPECT_FALSE(d->audioChanged);
        EXPECT_EQ(settings->readInt("audio", "buffersize", -1), c.frames) << c.size;
        EXPECT_EQ(settings->readInt("audio", "samplerate", -1), static_cast<int>(c.hz));
        EXPECT_EQ(settings->readInt("audio", "driver", -1), 0);
        EXPECT_EQ(settings->readInt("audio", "device", -9), asio);
        const long starts = driver->counters().startCalls.load();
        device->poll();  // the project's idle
        EXPECT_FALSE(device->restartPending);
        EXPECT_EQ(driver->counters().startCalls.load(), starts + 1) << c.size;
        // The driver may adjust what it was asked for: its largest size is 2048.
        if (c.frames == 16384) {
            EXPECT_LE(device->blockFrames, 2048);
        }
        // The page is rebuilt when it is next shown: Apply goes.
        clickTab(3);
        clickTab(2);
        EXPECT_FALSE(hasText(d, "Apply"));
    }
}

TEST_F(SetupAudioPage, DirectSoundTakesItsFirstDeviceAndOffersNoControlPanel) {
    CSetupDialog* d = open(2);
    choose(pageControl<CComboBox>(d, "driver"), 1);
    EXPECT_EQ(device->driverType, kDriverTypeDirectSound);
    EXPECT_EQ(device->currentDevice, 0);
    EXPECT_TRUE(device->isRunning());
    EXPECT_TRUE(project->changeFlags.load() & 0x8);
    EXPECT_EQ(driver->counters().destroyed.load(), 1);  // the bridge's driver went
    setupDeviceChanged();  // as the main window's idle on bit 0x8
    tick();
    EXPECT_STREQ(pageControl<CComboBox>(d, "driver")->selectedText().text(), "DS");
    EXPECT_STREQ(pageControl<CComboBox>(d, "device")->selectedText().text(), device->deviceName(0).text());
    EXPECT_EQ(advanced(), nullptr);
    EXPECT_EQ(d->inputList->rowCount(), 0);
    EXPECT_TRUE(hasText(d, "Audio inputs (Recording not supported)"));
    // The list keeps its 128 pixels, and its drop-down opens as wide as
    // the list.
    CComboBox* deviceList = pageControl<CComboBox>(d, "device");
    EXPECT_EQ(deviceList->x, 144);
    EXPECT_EQ(deviceList->width, 128);
    int openWidth = -1;
    CWhenReady duringList(&app, [&] { return deviceList->popup != nullptr; },
                          [&] { openWidth = deviceList->popup->width; });
    choose(deviceList, 1);
    EXPECT_TRUE(duringList.done);
    EXPECT_EQ(openWidth, 128);
    saveScreenshot(d, "setup_audio_page_ds");
    // "<No audio>": nothing opens, and closing stores that.
    project->changeFlags.store(0);
    choose(pageControl<CComboBox>(d, "device"), 0);
    EXPECT_FALSE(device->isRunning());
    EXPECT_TRUE(project->changeFlags.load() & 0x8);
    setupDeviceChanged();
    tick();
    EXPECT_EQ(d->outputList->rowCount(), 0);
    d->close();
    EXPECT_EQ(settings->readInt("audio", "device", 9), -1);
    EXPECT_EQ(settings->readInt("audio", "driver", 9), 1);
}

TEST_F(SetupAudioPage, ChannelTicksAreKeptAndWaitForApply) {
    settings->write("[Audio outputs]\nchannel0=1\nchannel1=1\nchannel2=1\nchannel3=1\n");
    CSetupDialog* d = open(2);
    const long starts = driver->counters().startCalls.load();
    tickRow(d->outputList, 3);
    EXPECT_EQ(settings->section("Audio outputs"), "channel0=1|channel1=1|channel2=1|");
    EXPECT_FALSE(device->isOutputEnabled(3));
    EXPECT_TRUE(hasText(d, "Apply"));
    tickRow(d->outputList, 3);
    EXPECT_EQ(settings->read("Audio outputs", "channel3"), "1");
    tickRow(d->inputList, 1);
    EXPECT_EQ(settings->read("Audio inputs", "channel1"), "1");
    EXPECT_TRUE(device->isInputEnabled(1));
    EXPECT_EQ(driver->counters().startCalls.load(), starts);  // until Apply
    click(d->applyButton);
    device->poll();
    EXPECT_EQ(driver->counters().startCalls.load(), starts + 1);
    EXPECT_EQ(device->inputCount, 2);
}

TEST_F(SetupAudioPage, ModeFormatAndLatencyTakeEffectAtOnce) {
    project->recordBits = 20;
    CSetupDialog* d = open(2);
    EXPECT_STREQ(d->recordFormatList->selectedText().text(), "16-bits");
    CComboBox* cpu = pageControl<CComboBox>(d, "cpu");
    EXPECT_STREQ(cpu->getItem(0).text(), "Singlecore");
    EXPECT_EQ(cpu->getItem(1), CStr("Multicore (") + intToStr(processorCount()) + CStr(")"));
    EXPECT_EQ(cpu->selected, 1);  // no option yet
    choose(cpu, 0);
    EXPECT_EQ(static_cast<int>(project->multicore), 0);
    EXPECT_EQ(project->optionValue("multicore", 1), 0);
    EXPECT_EQ(settings->readInt("options", "multicore", -1), 0);
    choose(d->recordFormatList, 1);
    EXPECT_EQ(static_cast<int>(project->recordBits), 24);
    EXPECT_EQ(settings->readInt("audio", "recbits", -1), 24);
    CValueBox* latency = pageControl<CValueBox>(d, "latency");
    EXPECT_EQ(latency->maxValue, 8192);
    latency->setValue(300);
    EXPECT_EQ(project->optionValue("rec-latency", 0), 300);
    EXPECT_EQ(settings->readInt("options", "rec-latency", -1), 300);
    EXPECT_EQ(driver->counters().stopCalls.load(), 0);  // no restart for any of these
}

TEST_F(SetupAudioPage, TheTemporaryFolderIsCheckedWhenTheFieldIsLeft) {
    const std::string dir = testTempDir();
    project->tempAudioFolderSetting = CStr(dir.c_str());
    CSetupDialog* d = open(2);
    CEdit* field = d->tempFolderField;
    typeInto(field, "Z:\\no such folder");
    // Typed, not yet left: nothing is checked or stored.
    EXPECT_STREQ(project->tempAudioFolderSetting.text(), dir.c_str());
    sendKeyDown(d, VK_RETURN);
    EXPECT_STREQ(field->text.text(), dir.c_str());  // put back
    EXPECT_STREQ(project->tempAudioFolderSetting.text(), dir.c_str());
    tick();
    EXPECT_EQ(d->focused, field);
    EXPECT_NE(field->selection, 0);  // all of it selected
    // Leaving the field by a click elsewhere checks it as Return does.
    typeInto(field, "Z:\\nowhere");
    click(d->bufferSizeField);
    EXPECT_STREQ(field->text.text(), dir.c_str());
    EXPECT_STREQ(project->tempAudioFolderSetting.text(), dir.c_str());
    tick();
    EXPECT_EQ(d->focused, field);
    // An existing folder is taken and kept for the next start.
    const std::string other = dir + "takes";
    CreateDirectoryA(other.c_str(), nullptr);
    typeInto(field, other.c_str());
    sendKeyDown(d, VK_RETURN);
    EXPECT_STREQ(project->tempAudioFolderSetting.text(), other.c_str());
    EXPECT_EQ(settings->read("options", "tempaudiofolder"), other);
    // An empty text is taken: the system's temporary folder.
    typeInto(field, "x");
    sendKeyDown(d, VK_BACK);
    EXPECT_STREQ(field->text.text(), "");
    sendKeyDown(d, VK_RETURN);
    EXPECT_STREQ(project->tempAudioFolderSetting.text(), "");
    EXPECT_EQ(settings->read("options", "tempaudiofolder"), "");
}

TEST_F(SetupAudioPage, WhileRecordingTheDeviceCannotBeChanged) {
    project->recording = 1;
    CSetupDialog* d = open(2);
    EXPECT_FALSE(pageControl(d, "driver")->enabled);
    EXPECT_FALSE(pageControl(d, "device")->enabled);
    ASSERT_NE(pageControl(d, "busy"), nullptr);
    EXPECT_TRUE(pageControl(d, "busy")->visible);
    EXPECT_FALSE(d->applyButton->enabled);
    EXPECT_TRUE(busyHintWhole(d));
    saveScreenshot(d, "setup_audio_page_busy");
    // A choice that came all the same (the recording started meanwhile).
    const long stops = driver->counters().stopCalls.load();
    d->onDriverTypeChoice(pageControl(d, "driver"));
    d->onDeviceChoice(pageControl(d, "device"));
    d->onApplyAudio(d->applyButton);
    EXPECT_EQ(driver->counters().stopCalls.load(), stops);
    EXPECT_EQ(device->driverType, kDriverTypeBridge);
    EXPECT_FALSE(device->restartPending);
    project->recording = 0;
    project->offlineActive.store(1);
    clickTab(3);
    clickTab(2);
    EXPECT_FALSE(pageControl(d, "driver")->enabled);
    project->offlineActive.store(0);
}

// The recording device list comes first on the device row, before the
// device list; both keep their 128 pixels, and their drop-downs open as
// wide, though the row then runs past the page. The channel lists keep
// their 64 pixels.
TEST_F(SetupAudioPage, ARecordingDeviceListComesBeforeTheDeviceList) {
    CAudioDeviceItem* item = new CAudioDeviceItem();
    item->name = "Line In";
    item->channels = 2;
    item->hasGuid = false;
    device->inputDevices.add(item);
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "recording" : "idle");
        project->recording = busy ? 1 : 0;
        CSetupDialog* d = open(2);
        CComboBox* recording = pageControl<CComboBox>(d, "recording");
        CComboBox* devices = pageControl<CComboBox>(d, "device");
        ASSERT_NE(recording, nullptr);
        EXPECT_STREQ(recording->selectedText().text(), "<No audio>");
        EXPECT_EQ((std::vector<int>{recording->x, recording->y, recording->width, recording->height}),
                  (std::vector<int>{144, 8, 128, 18}));
        EXPECT_EQ((std::vector<int>{devices->x, devices->y, devices->width, devices->height}),
                  (std::vector<int>{276, 8, 128, 18}));
        EXPECT_EQ(recording->listWidth, -1);
        EXPECT_EQ(devices->listWidth, -1);
        // The driver's control panel button follows the device list.
        if (busy) {
            EXPECT_EQ(advanced(), nullptr);
        } else {
            ASSERT_NE(advanced(), nullptr);
            EXPECT_EQ(advanced()->x, 412);
        }
        EXPECT_EQ(label("Recording"), nullptr);
        EXPECT_EQ(d->bufferSizeField->y, 32);
        EXPECT_EQ(d->inputList->height, 64);
        EXPECT_EQ(d->outputList->height, 64);
        std::vector<CControl*> all;
        collect(d->content, all);
        for (CControl* c : all)
            if (c->parent == d->content && c->visible && c->y > 8) {
                EXPECT_LE(c->x + c->width, d->content->width - 8) << c->name.text();
                EXPECT_LE(c->y + c->height, d->content->height) << c->name.text();
            }
        if (busy) {
            EXPECT_TRUE(busyHintWhole(d));
        }
        saveScreenshot(d, busy ? "setup_audio_page_recording_busy" : "setup_audio_page_recording");
    }
    project->recording = 0;
    CSetupDialog* d = open(2);
    choose(pageControl<CComboBox>(d, "recording"), 1);
    EXPECT_EQ(device->recordingDevice, 0);
    EXPECT_TRUE(device->isRunning());
}

TEST_F(SetupAudioPage, MidiPortsFollowWhetherTheyOpened) {
    winmm->failInOpen = 1;
    CSetupDialog* d = open(3);
    EXPECT_EQ(listRows(d->midiInList), (std::vector<std::string>{"[ ] Fake In 1", "[ ] Fake In 2", "[ ] Fake In 3"}));
    tickRow(d->midiInList, 0);
    tickRow(d->midiInList, 1);  // fails to open
    EXPECT_EQ(listRows(d->midiInList), (std::vector<std::string>{"[x] Fake In 1", "[ ] Fake In 2", "[ ] Fake In 3"}));
    EXPECT_EQ(settings->section("MIDI inputs"), "device0=1|");
    tickRow(d->midiInList, 0);
    EXPECT_FALSE(winmm->inputOpen(0));
    EXPECT_EQ(settings->section("MIDI inputs"), "");
    // One output port plays at a time: the one it replaces is unticked
    // and forgotten.
    tickRow(d->midiOutList, 1);
    EXPECT_EQ(settings->section("MIDI outputs"), "device1=1|");
    tickRow(d->midiOutList, 3);
    EXPECT_EQ(settings->section("MIDI outputs"), "device3=1|");
    EXPECT_FALSE(d->midiOutList->getItem(1)->ticked);
    EXPECT_TRUE(d->midiOutList->getItem(3)->ticked);
    EXPECT_EQ(device->isMidiOutOpen(1), 0);
    saveScreenshot(d, "setup_midi_page");
}

// Without a bridge library no ASIO driver can be listed: choosing ASIO
// stops the device and says nothing; the device list holds "<No audio>"
// alone, and the page shows no channels.
TEST_F(SetupAudioPage, ChoosingASIOWithoutADriverReportsNothing) {
    setAudioBridgePath(CStr("C:\\no such folder\\kelvad.dll"));
    remakeDevice();
    setAudioBridgePath(CStr());
    device->setDriverType(kDriverTypeDirectSound);
    device->start(0);
    CSetupDialog* d = open(2);
    EXPECT_EQ(boxDuring([&] { choose(pageControl<CComboBox>(d, "driver"), 0); }), "");
    EXPECT_EQ(device->driverType, kDriverTypeBridge);
    EXPECT_FALSE(device->isRunning());
    setupDeviceChanged();
    tick();
    CComboBox* devices = pageControl<CComboBox>(d, "device");
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(devices->count(), 1);
    EXPECT_STREQ(devices->selectedText().text(), "<No audio>");
    EXPECT_TRUE(hasText(d, "Audio inputs (Recording not supported)"));
    EXPECT_EQ(d->outputList->rowCount(), 0);
    saveScreenshot(d, "setup_audio_page_no_asio");
    // Back to DS: its devices after "<No audio>".
    EXPECT_EQ(boxDuring([&] { choose(pageControl<CComboBox>(d, "driver"), 1); }), "");
    setupDeviceChanged();
    tick();
    EXPECT_STREQ(pageControl<CComboBox>(d, "device")->selectedText().text(), device->deviceName(0).text());
    EXPECT_STREQ(pageControl<CComboBox>(d, "device")->getItem(0).text(), "<No audio>");
}

// The MIDI page is its two labels and two lists, with ports or without.
TEST_F(SetupAudioPage, TheMidiPageHoldsItsListsAloneWithOrWithoutPorts) {
    for (int ports : {2, 0}) {
        SCOPED_TRACE(ports);
        winmm->inDevices = ports;
        winmm->outDevices = ports;
        remakeDevice();
        CSetupDialog* d = open(3);
        EXPECT_EQ(d->midiInList->rowCount(), ports);
        EXPECT_EQ(d->midiOutList->rowCount(), ports);
        std::vector<CLabel*> labels;
        collect(d->content, labels);
        std::vector<std::string> texts;
        for (CLabel* l : labels) texts.push_back(l->caption.text());
        EXPECT_EQ(texts, (std::vector<std::string>{"MIDI inputs", "MIDI outputs"}));
        if (ports == 0) saveScreenshot(d, "setup_midi_page_no_ports");
    }
}

// The latency box takes Ctrl+wheel as every value box does; the plain
// wheel leaves it as it is.
TEST_F(SetupAudioPage, OnlyCtrlWheelStepsTheLatencyBox) {
    CSetupDialog* d = open(2);
    CValueBox* latency = pageControl<CValueBox>(d, "latency");
    ASSERT_NE(latency, nullptr);
    latency->setValue(100);
    const CPoint o = d->controlOrigin(latency);
    sendMouse(d, WM_MOUSEMOVE, o.x + 20, o.y + 8);
    std::vector<int> seen;
    for (int raw : {120, 120, -120}) {
        sendWheel(d, o.x + 20, o.y + 8, raw);
        seen.push_back(latency->getValue());
    }
    sendWheel(d, o.x + 20, o.y + 8, 120, MK_SHIFT);
    seen.push_back(latency->getValue());
    EXPECT_EQ(project->optionValue("rec-latency", -1), 100);
    sendWheel(d, o.x + 20, o.y + 8, 120, MK_CONTROL);
    seen.push_back(latency->getValue());
    EXPECT_EQ(seen, (std::vector<int>{100, 100, 100, 100, 101}));
    EXPECT_EQ(project->optionValue("rec-latency", 0), 101);
    EXPECT_EQ(settings->readInt("options", "rec-latency", -1), 101);
}
