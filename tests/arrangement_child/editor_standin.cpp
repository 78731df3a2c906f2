// The outside audio editor's stand-in: appends the arguments it was started
// with, one per line after their count, to the file named by
// TONAVOQ_STANDIN_LOG, and leaves the sample alone.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("TONAVOQ_STANDIN_LOG");
    if (!log) return 2;
    std::FILE* f = std::fopen(log, "ab");
    if (!f) return 3;
    std::fprintf(f, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
