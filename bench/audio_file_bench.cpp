// Writing and decoding a 10-minute 16-bit stereo WAV at 44100 Hz.
//   audio_file_bench [FOLDER]   (the file is written there and removed)
// Compare with sox on the same machine:
//   time sox -n -r 44100 -c 2 -b 16 x.wav synth 600 sine 440
//   time sox x.wav -t f32 /dev/null
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio_file.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    std::string path = folder + "audio_file_bench.wav";
    const int rate = 44100, frames = rate * 600, block = 4096;
    const double megabytes = frames * 4.0 / 1048576;

    // A 440 Hz tone from one period's table: the benchmark measures the file, not sin().
    std::vector<float> period(rate / 10);  // 0.1 s: exactly 44 periods of 440 Hz
    for (size_t i = 0; i < period.size(); ++i) period[i] = 0.5f * std::sin(2 * 3.14159265358979 * 440 * i / rate);
    std::vector<float> l(block), r(block);

    auto t0 = std::chrono::steady_clock::now();
    CAudioFile* w = createAudioFileForWriting(CStr(path.c_str()));
    if (!w) {
        fprintf(stderr, "cannot create %s\n", path.c_str());
        return 1;
    }
    w->setFormat(rate, 16, 2);
    for (int at = 0; at < frames; at += block) {
        int n = frames - at < block ? frames - at : block;
        for (int i = 0; i < n; ++i) l[i] = r[i] = period[(at + i) % period.size()];
        w->writeFrames(n, l.data(), r.data(), true);
        w->flushBuffers(false);  // the record thread's part, inline
    }
    bool ok = w->finishWriting();
    w->keepFile = 1;
    delete w;
    double writeTime = seconds(t0);
    printf("write 10 min 16-bit stereo WAV: %.3f s, %.1f MB/s, %.0fx real time%s\n", writeTime, megabytes / writeTime,
           600 / writeTime, ok ? "" : " (WRITE FAILED)");

    std::vector<float> scratch(CAudioFile::scratchFloats(block, 1.0));
    for (int streamed = 0; streamed < 2; ++streamed) {
        t0 = std::chrono::steady_clock::now();
        CAudioFile f;
        f.streamed = streamed;
        if (!f.open(CStr(path.c_str()))) {
            fprintf(stderr, "cannot open %s\n", path.c_str());
            return 1;
        }
        double sum = 0;
        for (int at = 0; at < f.frameCount; at += block) {
            if (streamed) f.serviceStreamRequests();  // the stream thread's part, inline
            CAudioReadRequest q;
            q.count = f.frameCount - at < block ? f.frameCount - at : block;
            q.left = l.data(), q.right = r.data(), q.position = at, q.step = 1, q.scratch = scratch.data();
            f.read(q);
            sum += l[0] + r[q.count - 1];
        }
        double readTime = seconds(t0);
        printf("decode to float (%s): %.3f s, %.1f MB/s, %.0fx real time (check %.3f)\n",
               streamed ? "streamed" : "in memory", readTime, megabytes / readTime, 600 / readTime, sum);
    }
    remove(path.c_str());
    return 0;
}
