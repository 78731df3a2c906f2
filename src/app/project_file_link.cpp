/*
 * Holds one writer and one reader for the whole program; each set call replaces both, null
 * included.
 */
#include "app/project_file_link.h"

namespace {
CProjectWriter writerHook = nullptr;
CProjectReader readerHook = nullptr;
}  // namespace

void setProjectFileHandlers(CProjectWriter writer, CProjectReader reader) {
    writerHook = writer;
    readerHook = reader;
}

CProjectWriter projectWriter() { return writerHook; }
CProjectReader projectReader() { return readerHook; }
