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
    // Nothing of the page's first row runs past the page.
    for (CControl* c : {static_cast<CControl*>(driverList), static_cast<CControl*>(pageControl(d, "device")),
                        static_cast<CControl*>(advanced())})
        EXPECT_LE(c->x + c->width, d->content->width) << c->name.text();
    EXPECT_EQ(cutTexts(d), std::vector<std::string>{});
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
        // Apply shows as the number is typed.
        ASSERT_TRUE(hasText(d, "Apply")) << c.size;
        EXPECT_TRUE(d->audioChanged);
        // The rate list's text part takes typed digits.
        typeInto(d->sampleRateList, c.rate);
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
    // The device's name ("Primary Sound Driver") shows whole.
    EXPECT_EQ(cutTexts(d), std::vector<std::string>{});
    CComboBox* deviceList = pageControl<CComboBox>(d, "device");
    EXPECT_LE(deviceList->x + deviceList->width, d->content->width);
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
    EXPECT_NE(pageControl(d, "busy"), nullptr);
    EXPECT_FALSE(d->applyButton->enabled);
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

TEST_F(SetupAudioPage, ARecordingDeviceListTakesARowOfItsOwn) {
    CAudioDeviceItem* item = new CAudioDeviceItem();
    item->name = "Line In";
    item->channels = 2;
    item->hasGuid = false;
    device->inputDevices.add(item);
    CSetupDialog* d = open(2);
    CComboBox* recording = pageControl<CComboBox>(d, "recording");
    ASSERT_NE(recording, nullptr);
    EXPECT_STREQ(recording->selectedText().text(), "<No audio>");
    EXPECT_EQ(recording->y, pageControl(d, "device")->y + 24);
    std::vector<CControl*> all;
    collect(d->content, all);
    for (CControl* c : all)
        if (c->parent == d->content && c->visible) {
            EXPECT_LE(c->x + c->width, d->content->width) << c->name.text();
            EXPECT_LE(c->y + c->height, d->content->height) << c->name.text();
        }
    choose(recording, 1);
    EXPECT_EQ(device->recordingDevice, 0);
    EXPECT_TRUE(device->isRunning());
    saveScreenshot(d, "setup_audio_page_recording");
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

// The wheel over the latency box steps it, as Ctrl+wheel does; the page
// has nothing to scroll that the plain wheel could be meant for.
TEST_F(SetupAudioPage, TheWheelStepsTheLatencyBox) {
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
    sendWheel(d, o.x + 20, o.y + 8, 120, MK_CONTROL);
    seen.push_back(latency->getValue());
    EXPECT_EQ(seen, (std::vector<int>{101, 102, 101, 111, 112}));
    EXPECT_EQ(project->optionValue("rec-latency", 0), 112);
    EXPECT_EQ(settings->readInt("options", "rec-latency", -1), 112);
    // Off the box the wheel goes where it went: the channel lists.
    const CPoint l = d->controlOrigin(d->outputList);
    sendWheel(d, l.x + 20, l.y + 8, -120);
    EXPECT_EQ(latency->getValue(), 112);
}
