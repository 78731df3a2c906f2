/*
 * Runs configureAudioDevice() on small settings files and checks what it asks of a device. Startup
 * writes the given text to a settings file, and run() opens that file, clears the message count
 * and starts the fake device with it. The fake keeps the values it is given, which the tests then
 * read. Unless a test changes it, it lists no bridge drivers and one DirectSound device, so the
 * start-up ends at type 1. The last test needs no device and reads the record bit depth straight
 * from the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio_startup.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "test_support.h"

namespace {

// Records what the start-up asks of the device.
class FakeDevice : public CStartupDevice {
public:
    int driverType() override { return type; }
    // The log holds the type changes and the start, in order; the other settings go to fields of
    // their own. So calls[0] is the first driver type that was tried.
    void setDriverType(int t) override {
        type = t;
        calls.push_back("type" + std::to_string(t));
    }
    // Like the real device, a type it does not know lists nothing.
    int driverCount() override { return type == 0 ? bridgeDrivers : type == 1 ? directSoundDevices : 0; }
    int bufferSize() override { return frames; }
    void setBufferSize(int f) override { frames = f; }
    int sampleRate() override { return rate; }
    void setSampleRate(int r) override { rate = r; }
    void enableInput(int c) override { inputs.push_back(c); }
    void enableOutput(int c) override { outputs.push_back(c); }
    void setRecordingDevice(int i) override { recordingDevice = i; }
    void start(int i) override {
        started = i;
        calls.push_back("start");
    }
    void openMidiIn(int p) override { midiIn.push_back(p); }
    void openMidiOut(int p) override { midiOut.push_back(p); }

    // The first values differ from what the start-up sets, so an untouched field can be told from
    // a set one: 1024 frames against 2048, recording device -99 against -1.
    int type = 0, bridgeDrivers = 0, directSoundDevices = 1, frames = 1024, rate = 44100;
    int recordingDevice = -99, started = -1;
    std::vector<int> inputs, outputs, midiIn, midiOut;
    std::vector<std::string> calls;
};

int messages = 0;
void countMessage(void*) { ++messages; }

struct Startup {
    explicit Startup(const char* ini) : path(CStr((testTempDir() + "tonavoQV.ini").c_str())) {
        CStrList lines;
        std::string text(ini);
        size_t start = 0;
        // The <= lets an empty text through once, so "" gives a file with one empty line. For
        // "a\nb" the lines are cut at 0..1 and 2..3; start is then 4, past the size of 3, and the
        // loop ends.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.add(CStr(text.substr(start, end - start).c_str()));
            start = end + 1;
        }
        lines.saveToFile(path);
    }
    CAudioStartup run(FakeDevice& d) {
        CIniFile ini(path);
        messages = 0;
        return configureAudioDevice(&ini, &d, countMessage, nullptr);
    }
    CStr path;
};

struct FormatCase {
    const char* ini;
    int frames, rate;
};

// A refused value leaves the 2048 frames or the 44100 Hz that were there before the keys. 192000
// is still taken and 192001 is not.
TEST(AudioStartup, BufferSizeAndRateAreTakenOnlyInRange) {
    const FormatCase cases[] = {
        {"[audio]\nbuffersize=0", 2048, 44100},      // no bridge drivers: 2048 before the keys
        {"[audio]\nbuffersize=20000", 2048, 44100},
        {"[audio]\nbuffersize=16384", 16384, 44100},
        {"[audio]\nbuffersize=1", 1, 44100},
        {"[audio]\nsamplerate=192000", 2048, 192000},
        {"[audio]\nsamplerate=0", 2048, 44100},
        {"[audio]\nsamplerate=192001", 2048, 44100},
        {"[audio]\nsamplerate=-48000", 2048, 44100},
        {"", 2048, 44100},
    };
    for (const FormatCase& c : cases) {
        FakeDevice d;
        Startup(c.ini).run(d);
        EXPECT_EQ(d.frames, c.frames) << c.ini;
        EXPECT_EQ(d.rate, c.rate) << c.ini;
        EXPECT_EQ(d.type, 1) << c.ini;  // switched to DirectSound
    }
}

TEST(AudioStartup, BridgeDriversKeepTheBridgeAndItsBufferSize) {
    FakeDevice d;
    d.bridgeDrivers = 2;
    Startup("[audio]\ndriver=0\nbuffersize=20000").run(d);
    EXPECT_EQ(d.type, 0);
    // 1024 is the fake's own size: neither the 20000 of the file nor the 2048 used without bridge
    // drivers was set.
    EXPECT_EQ(d.frames, 1024);
    EXPECT_EQ(d.started, 0);
}

// 0 is the bridge library; 1 and any value the program does not know is
// DirectSound, so a damaged setting still gives sound.
TEST(AudioStartup, ADriverValueOtherThanTheBridgeMeansDirectSound) {
    struct Case {
        const char* ini;
        int bridgeDrivers;
        const char* firstCall;
        int type;
    };
    const Case cases[] = {
        {"[audio]\ndriver=0", 1, "type0", 0},
        {"[audio]\ndriver=1", 1, "type1", 1},
        {"[audio]\ndriver=2", 1, "type1", 1},
        {"[audio]\ndriver=-1", 1, "type1", 1},
        {"[audio]\ndriver=99", 0, "type1", 1},
    };
    for (const Case& c : cases) {
        FakeDevice d;
        d.bridgeDrivers = c.bridgeDrivers;
        CAudioStartup r = Startup(c.ini).run(d);
        ASSERT_FALSE(d.calls.empty()) << c.ini;
        // The final type alone would not show how the key was read, because a start without bridge
        // drivers ends at type 1 too.
        EXPECT_EQ(d.calls[0], c.firstCall) << c.ini;
        EXPECT_EQ(d.type, c.type) << c.ini;
        EXPECT_TRUE(r.started) << c.ini;
        EXPECT_EQ(messages, 0) << c.ini;
    }
}

TEST(AudioStartup, ChannelsWithoutSectionsOpenTheFirstPairs) {
    FakeDevice d;
    CAudioStartup r = Startup("[audio]\ndevice=0").run(d);
    EXPECT_EQ(d.inputs, (std::vector<int>{0, 1}));
    EXPECT_EQ(d.outputs, (std::vector<int>{0, 1}));
    // Four channels are open, yet the counts are 0: channels opened by default are not counted.
    EXPECT_EQ(r.inputs + r.outputs, 0);
    EXPECT_TRUE(r.started);
}

TEST(AudioStartup, OnlyOutputsTwoAndThreeGiveNoInputs) {
    FakeDevice d;
    // The sections turn the default pairs off even where they enable nothing: channel5=0 opens no
    // input, and inputs 0 and 1 stay closed as well.
    Startup("[Audio outputs]\nchannel2=1\nchannel3=1\n[Audio inputs]\nchannel5=0").run(d);
    EXPECT_TRUE(d.inputs.empty());
    EXPECT_EQ(d.outputs, (std::vector<int>{2, 3}));
}

TEST(AudioStartup, EveryListedChannelUpToThirtyOne) {
    FakeDevice d;
    // Key names match without regard to case, so CHANNEL0 counts, but channel07 is not read as
    // channel 7.
    Startup("[Audio inputs]\nchannel31=1\nchannel32=1\nchannel07=1\n[Audio outputs]\nCHANNEL0=1").run(d);
    EXPECT_EQ(d.inputs, (std::vector<int>{31}));  // no leading zeros, no key 32
    EXPECT_EQ(d.outputs, (std::vector<int>{0}));
}

TEST(AudioStartup, MidiPortsFromTheirKeysOnly) {
    FakeDevice d;
    // A value of 2 opens a port as 1 does, and 0 leaves it closed. device16 is not opened.
    Startup("[MIDI inputs]\ndevice3=1\ndevice16=1\n[MIDI outputs]\ndevice0=2\ndevice1=0").run(d);
    EXPECT_EQ(d.midiIn, (std::vector<int>{3}));
    EXPECT_EQ(d.midiOut, (std::vector<int>{0}));
}

TEST(AudioStartup, RecordingDeviceIsSetBeforeTheStart) {
    FakeDevice d;
    Startup("[audio]\ndeviceRec=2\ndevice=1").run(d);
    EXPECT_EQ(d.recordingDevice, 2);
    EXPECT_EQ(d.started, 1);
    FakeDevice e;
    Startup("").run(e);
    // -1 and not the fake's -99: the recording device is set even without a key for it.
    EXPECT_EQ(e.recordingDevice, -1);
}

TEST(AudioStartup, NoDriverOfEitherTypeShowsTheMessageOnceAndStillOpensMidi) {
    FakeDevice d;
    d.directSoundDevices = 0;
    CAudioStartup r = Startup("[audio]\nbuffersize=512\n[MIDI inputs]\ndevice1=1").run(d);
    EXPECT_TRUE(r.noDriver);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(d.started, -1);
    EXPECT_EQ(d.frames, 2048);
    EXPECT_TRUE(d.inputs.empty());
    EXPECT_EQ(d.midiIn, (std::vector<int>{1}));
    // The bridge is tried first and DirectSound after it, and nothing is started. The 512 of the
    // file is not applied either, as the 2048 frames above show.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"type0", "type1"}));
}

}  // namespace

// A number that is no supported depth, such as 20, becomes 16. A missing key or one that is no
// number gives back the depth passed in, here 24.
TEST(AudioStartup, TheRecordBitDepthComesBackFromTheSettings) {
    struct Case {
        const char* ini;
        int bits;
    } cases[] = {{"[audio]\nrecbits=24", 24}, {"[audio]\nrecbits=32", 32}, {"[audio]\nrecbits=16", 16},
                 {"[audio]\nrecbits=20", 16}, {"[audio]\nrecbits=abc", 24}, {"", 24}};
    for (const Case& c : cases) {
        Startup s(c.ini);
        CIniFile ini(s.path);
        // Without a usable key the depth stays as it was.
        EXPECT_EQ(recordBitsSetting(&ini, 24), c.bits) << c.ini;
    }
}
