// A stand-in for the outside MP3 encoder in the tests: takes the encoder's
// two command lines ("-b N --silent in out", "--decode --silent in out"),
// writes its arguments beside the output (out + ".args") and the output
// itself, and its process id (out + ".pid"). What the input starts with picks
// a fault: "HANG" waits two minutes, "FAIL" leaves half a file and exits
// with 2, "SLOW" works as usual after three seconds; the environment's
// TONAVOQ_STAND_IN_FAULT makes any input (a real WAV from a render) do so.
// A decoded file is a WAV of 44.1 kHz mono 16-bit sine at 440 Hz, as many
// tenths of a second long as the input's first digit says (1 when there is
// none).
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

bool writeSine(const char* path, int tenths) {
    const uint32_t frames = 4410u * static_cast<uint32_t>(tenths);
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + frames * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 44100);
    put32(b, 88200);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        put16(b, static_cast<uint16_t>(static_cast<int16_t>(16384.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / 44100.0))));
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    const bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 9;
    const char* in = argv[argc - 2];
    const char* out = argv[argc - 1];
    std::string args = std::string(out) + ".args";
    if (FILE* a = fopen(args.c_str(), "wb")) {
        for (int i = 1; i < argc; ++i) fprintf(a, "%s\n", argv[i]);
        fclose(a);
    }
    if (FILE* p = fopen((std::string(out) + ".pid").c_str(), "wb")) {
        fprintf(p, "%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
        fclose(p);
    }
    char head[16] = {0};
    FILE* f = fopen(in, "rb");
    if (!f) return 3;
    size_t n = fread(head, 1, sizeof head - 1, f);
    fclose(f);
    char fault[8] = {0};
    if (GetEnvironmentVariableA("TONAVOQ_STAND_IN_FAULT", fault, sizeof fault) == 4) {
        memcpy(head, fault, 4);
        n = n < 4 ? 4 : n;
    }
    if (n >= 4 && memcmp(head, "HANG", 4) == 0) {
        // Half a file, then nothing more: the caller's time-out ends it.
        if (FILE* o = fopen(out, "wb")) {
            fputs("RIFF", o);
            fclose(o);
        }
        Sleep(120000);  // past every time-out, within the test program's own
        return 0;
    }
    if (n >= 4 && memcmp(head, "FAIL", 4) == 0) {
        if (FILE* o = fopen(out, "wb")) {
            fputs("RIFF", o);
            fclose(o);
        }
        return 2;
    }
    if (n >= 4 && memcmp(head, "SLOW", 4) == 0) Sleep(3000);
    int tenths = 1;
    for (size_t i = 0; i < n; ++i)
        if (head[i] >= '1' && head[i] <= '9') {
            tenths = head[i] - '0';
            break;
        }
    return writeSine(out, tenths) ? 0 : 4;
}
