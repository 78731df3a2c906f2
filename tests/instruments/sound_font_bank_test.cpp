// SoundFont 2 import of real banks: Debian's TimGM6mb and FluidR3 GM
// (installed by scripts/setup into /usr/share/sounds/sf2). Programs,
// zones, ranges, root keys, tuning, loops and rates against the values the
// files hold; every zone's frames and playback range agree; notes sound at
// the pitch of their root key.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "instruments/sound_font.h"
#include "instruments/sound_font_import.h"
#include "program_player.h"
#include "synth_data_fixture.h"

namespace {

std::string bankPath(const char* file) {
#ifdef _WIN32
    return std::string("Z:\\usr\\share\\sounds\\sf2\\") + file;  // Wine maps / as Z:
#else
    return std::string("/usr/share/sounds/sf2/") + file;
#endif
}

// A synthesizer's state with a bank imported.
struct Imported {
    explicit Imported(const char* f) : file(f) {
        result = importSoundFont(bankPath(f).c_str(), st.data().context, &st.programs, &st.pool, nullptr);
    }
    CSynthProgram* program(const char* name) const {
        for (int i = 0; i < st.programs.count; ++i)
            if (st.program(i)->name == name) return st.program(i);
        return nullptr;
    }
    std::string file;
    SynthState st;
    CSoundFontImport result;
};

CSampleSound* soundAt(CSynthProgram* p, int i) { return static_cast<CSampleSound*>(p->layerAt(0)->soundAt(i)); }

// The fundamental near expectedHz (within 60 cents) from the normalised
// autocorrelation at four periods, its peak placed by a parabola: a
// fraction of a cent over a fifth of a second. -1 when no peak lies there.
double pitchOf(const std::vector<float>& x, size_t from, size_t n, double rate, double expectedHz) {
    const int periods = 4;
    const double lag = periods * rate / expectedHz;
    const int lo = static_cast<int>(lag * 0.965), hi = static_cast<int>(lag * 1.036) + 1;
    auto corr = [&](int k) {
        double s = 0, a = 0, b = 0;
        for (size_t i = from; i < from + n; ++i) {
            s += double(x[i]) * x[i + k];
            a += double(x[i]) * x[i];
            b += double(x[i + k]) * x[i + k];
        }
        return s / std::sqrt(a * b + 1e-30);
    };
    std::vector<double> c(hi - lo + 3);
    for (int k = lo - 1; k <= hi + 1; ++k) c[k - lo + 1] = corr(k);
    int best = lo;
    for (int k = lo; k <= hi; ++k)
        if (c[k - lo + 1] > c[best - lo + 1]) best = k;
    if (best == lo || best == hi) return -1.0;
    const double y0 = c[best - lo], y1 = c[best - lo + 1], y2 = c[best - lo + 2];
    return rate * periods / (best + 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2));
}

double cents(double hz, double ref) { return 1200.0 * std::log2(hz / ref); }

}  // namespace

TEST(SoundFontBanks, TimGm6mbPresetsBecomePrograms) {
    Imported b("TimGM6mb.sf2");
    ASSERT_EQ(b.result.error, "");
    // 128 presets in bank 0, in preset order; the 8 of bank 128 are left out.
    EXPECT_EQ(b.result.programs, 128);
    EXPECT_EQ(b.result.skipped, 0);
    ASSERT_EQ(b.st.programs.count, 128);
    EXPECT_EQ(b.st.program(0)->name, "Piano 1");
    EXPECT_EQ(b.st.program(3)->name, "Honky Tonk");
    EXPECT_EQ(b.st.program(73)->name, "Flute TB");
    EXPECT_EQ(b.st.program(112)->name, "Tinker Bell");

    // "Piano 1": one layer, 33 sample sounds, the first of them as stored.
    CSynthProgram* piano = b.st.program(0);
    ASSERT_EQ(piano->layers.count, 1);
    EXPECT_EQ(piano->currentLayer, piano->layerAt(0));
    ASSERT_EQ(piano->layerAt(0)->sounds.count, 33);
    struct Zone {
        const char* sample;
        int keyLow, keyHigh, root;
        float fine;
        int loopStart, loopEnd, frames;
        float rate;
    } zones[] = {
        {"Piano D1", 0, 29, 63, -0.15f, 7647, 9336, 9339, 22050.0f},
        {"Piano D1", 30, 35, 63, -0.15f, 7647, 9336, 9339, 22050.0f},
        {"Piano Gb1", 39, 43, 68, 0.38f, 6124, 9332, 9336, 22050.0f},
        {"Piano Db2", 45, 50, 73, -0.28f, 5370, 7562, 7566, 22050.0f},
    };
    const int at[] = {0, 1, 3, 5};
    for (int k = 0; k < 4; ++k) {
        const Zone& z = zones[k];
        CSampleSound* s = soundAt(piano, at[k]);
        ASSERT_EQ(s->zoneCount, 1);
        CSampleZone* sz = s->zones[0];
        EXPECT_EQ(s->name, z.sample);
        EXPECT_EQ(sz->path, z.sample);
        EXPECT_EQ(s->keyLow, z.keyLow);
        EXPECT_EQ(s->keyHigh, z.keyHigh);
        EXPECT_EQ(s->velLow, 0);
        EXPECT_EQ(s->velHigh, 127);
        EXPECT_EQ(s->rootKey() - s->coarse, z.root) << z.sample;
        EXPECT_NEAR(s->fine, z.fine, 1e-6) << z.sample;
        EXPECT_EQ(sz->loopOn, 1);
        EXPECT_EQ(sz->loopStart, z.loopStart);
        EXPECT_EQ(sz->endFrame, z.loopEnd);  // the voice jumps back at the frame after the loop
        EXPECT_EQ(sz->frameCount, z.frames);
        EXPECT_EQ(sz->sampleRate, z.rate);
        EXPECT_EQ(sz->bits, 16);
        EXPECT_EQ(sz->channels, 1);
    }
    // One sample, three zones: one pool entry.
    EXPECT_EQ(soundAt(piano, 0)->zones[0], soundAt(piano, 1)->zones[0]);
    EXPECT_EQ(soundAt(piano, 0)->zones[0], soundAt(piano, 2)->zones[0]);

    // The sample's pitch correction is part of the tuning ("Flute TB": +49 cents).
    CSampleSound* flute = soundAt(b.st.program(73), 1);
    EXPECT_EQ(flute->name, "FluteE5");
    EXPECT_EQ(flute->rootKey() - flute->coarse, 64);
    EXPECT_NEAR(flute->fine, 0.49f, 1e-6);
    EXPECT_EQ(flute->zones[0]->sampleRate, 22500.0f);
}

TEST(SoundFontBanks, FluidR3PresetsBecomePrograms) {
    Imported b("FluidR3_GM.sf2");
    ASSERT_EQ(b.result.error, "");
    // Bank 0 only: its 128 presets, not the 31 drum kits of bank 128 nor
    // the variations of banks 8, 9 and 16.
    ASSERT_EQ(b.st.programs.count, 128);
    EXPECT_EQ(b.st.program(0)->name, "Yamaha Grand Piano");
    // The grand piano: 9 velocity layers of the same 40 zones, each with
    // the velocity range of its preset zone.
    CSynthProgram* piano = b.st.program(0);
    ASSERT_EQ(piano->layerAt(0)->sounds.count, 360);
    const int velLow[9] = {121, 113, 105, 97, 89, 81, 73, 65, 0};
    const int velHigh[9] = {127, 120, 112, 104, 96, 88, 80, 72, 64};
    for (int layer = 0; layer < 9; ++layer) {
        CSampleSound* s = soundAt(piano, layer * 40);
        EXPECT_EQ(s->name, "P200 Piano C10(L)");
        EXPECT_EQ(s->velLow, velLow[layer]);
        EXPECT_EQ(s->velHigh, velHigh[layer]);
        EXPECT_EQ(s->keyLow, 105);
        EXPECT_EQ(s->keyHigh, 108);
        // The same sample in every layer: one zone.
        EXPECT_EQ(s->zones[0], soundAt(piano, 0)->zones[0]);
    }
    CSampleZone* c10 = soundAt(piano, 0)->zones[0];
    EXPECT_EQ(c10->rootKey, 108);
    EXPECT_EQ(c10->sampleRate, 32000.0f);
    EXPECT_EQ(c10->loopStart, 12048);
    EXPECT_EQ(c10->endFrame, 12733);
    EXPECT_EQ(c10->frameCount, 12736);
    // Stereo pairs come as two panned sounds.
    EXPECT_LT(soundAt(piano, 0)->pan, 0.0f);
    EXPECT_GT(soundAt(piano, 1)->pan, 0.0f);

    // The preset zone's tune counts: "Tinker Bell" plays its sample 62
    // semitones below the instrument's root key; "Honky Tonk" detunes one
    // set of layers by 5 cents.
    CSynthProgram* bell = b.program("Tinker Bell");
    ASSERT_NE(bell, nullptr);
    CSampleSound* t = soundAt(bell, 0);
    EXPECT_EQ(t->zones[0]->rootKey, 40);
    EXPECT_EQ(t->coarse, -62.0f);
    EXPECT_EQ(t->zones[0]->loopOn, 0);
    EXPECT_EQ(t->zones[0]->endFrame, 6165);
    CSynthProgram* honky = b.program("Honky Tonk");
    ASSERT_NE(honky, nullptr);
    ASSERT_EQ(honky->layerAt(0)->sounds.count, 720);
    EXPECT_EQ(soundAt(honky, 0)->fine, 0.0f);
    EXPECT_NEAR(soundAt(honky, 360)->fine, -0.05f, 1e-6);
}

TEST(SoundFontBanks, EveryZoneHoldsTheFramesItPlays) {
    // For both banks: each pool entry's playback range and loop lie in the
    // frames it holds; sounds that share a sample and its range share one
    // entry, and every entry is used.
    for (const char* file : {"TimGM6mb.sf2", "FluidR3_GM.sf2"}) {
        Imported b(file);
        ASSERT_EQ(b.result.error, "") << file;
        std::set<CSampleZone*> used;
        std::map<std::string, std::set<CSampleZone*>> bySample;
        for (int i = 0; i < b.st.programs.count; ++i)
            b.st.program(i)->forEachSound([&](CSound* s) {
                auto* ss = static_cast<CSampleSound*>(s);
                ASSERT_EQ(ss->zoneCount, 1);
                used.insert(ss->zones[0]);
                bySample[ss->zones[0]->path.text()].insert(ss->zones[0]);
                EXPECT_LE(ss->keyLow, 127);
                EXPECT_GE(ss->pan, -1.0f);
                EXPECT_LE(ss->pan, 1.0f);
            });
        EXPECT_EQ(static_cast<int>(used.size()), b.st.pool.count) << file;
        int64_t bytes = 0;
        for (int i = 0; i < b.st.pool.count; ++i) {
            CSampleZone* z = b.st.zone(i);
            EXPECT_TRUE(used.count(z));
            ASSERT_TRUE(z->loaded && z->data);
            EXPECT_GE(z->startFrame, 0);
            EXPECT_LT(z->startFrame, z->frameCount);
            EXPECT_LE(z->endFrame, z->frameCount) << z->path.text();
            if (z->loopOn == 1) {
                EXPECT_GE(z->loopStart, 0);
                EXPECT_LT(z->loopStart, z->endFrame) << z->path.text();
            }
            EXPECT_EQ(z->peaks.size(), 0);  // the overview waits for a view
            bytes += static_cast<int64_t>(z->frameCount) * 2;
        }
        // A sample is held once, unless its zones play different frames or loops.
        for (auto& e : bySample) {
            std::set<std::tuple<int, int, int, int, int>> ways;
            for (CSampleZone* z : e.second)
                ways.insert(std::make_tuple(z->startFrame, z->endFrame, z->frameCount.load(), z->loopOn, z->loopStart));
            EXPECT_EQ(ways.size(), e.second.size()) << e.first;
        }
        EXPECT_GT(bytes, 1000000) << file;
    }
}

TEST(SoundFontBanks, NotesSoundAtTheirRootKeysPitch) {
    // A note at a zone's root key sounds at that key's pitch within a few
    // cents: root key, coarse and fine tune, the sample's pitch correction
    // and its rate all count. Zones whose recordings the banks tune well,
    // among them short single-cycle loops, which keep their pitch only when
    // the voice keeps its overshoot at the loop's end.
    struct Case {
        const char* file;
        const char* program;
        const char* sample;
        int octave;         // the note played: the root key plus octaves
        double rate;        // the project's rate; 0: the sample's own
    } cases[] = {
        {"TimGM6mb.sf2", "Flute TB", "FluteG5", 0, 0},        // +31 cents of correction
        {"TimGM6mb.sf2", "Bagpipe", "Bagpipe Bb3", 0, 0},     // a 57-frame loop, +23 cents
        {"TimGM6mb.sf2", "Shakuhachi", "Shakuhachi", 0, 44100},  // a 28-frame loop
        {"TimGM6mb.sf2", "Piano 1", "Piano Gb1", -1, 44100},
        {"FluidR3_GM.sf2", "Clavinet", "Clavinet G5", 0, 44100},
        {"FluidR3_GM.sf2", "Harmonica", "harmnc_e3(L)", 1, 48000},
    };
    std::unique_ptr<Imported> bank;
    for (const Case& c : cases) {
        if (!bank || bank->st.programs.count == 0 || std::string(c.file) != bank->file) bank.reset(new Imported(c.file));
        CSynthProgram* p = bank->program(c.program);
        ASSERT_NE(p, nullptr) << c.program;
        CSampleSound* s = nullptr;
        for (int i = 0; i < p->layerAt(0)->sounds.count && !s; ++i)
            if (soundAt(p, i)->name == c.sample) s = soundAt(p, i);
        ASSERT_NE(s, nullptr) << c.sample;
        const int root = s->rootKey() - static_cast<int>(s->coarse);
        const int note = root + 12 * c.octave;
        const double rate = c.rate > 0 ? c.rate : s->zones[0]->sampleRate;
        // The sound alone (its program's other sounds may share the key).
        CSynthProgram solo(nullptr, 256, static_cast<float>(rate));
        auto* layer = new CSynthLayer;
        solo.addLayer(layer);
        auto* copy = new CSampleSound(256, static_cast<float>(rate));
        copy->addZone(s->zones[0]);
        copy->coarse = s->coarse;
        copy->fine = s->fine;
        layer->addSound(copy);
        ProgramPlayer player(&solo, rate);
        player.noteOn(note, 100);
        Stereo out = player.render(static_cast<int>(rate * 0.6));
        const double got = pitchOf(out.l, static_cast<size_t>(rate * 0.3), static_cast<size_t>(rate * 0.2), rate,
                                   noteHz(note));
        EXPECT_NEAR(cents(got, noteHz(note)), 0.0, 3.0) << c.sample << " note " << note << ": " << got << " Hz";
    }
}
