// The filemap reader on any bytes, then the list written and read again:
// what it read must come back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/mem_stream.h"
#include "framework/base/str_list.h"
#include "setup/file_map/file_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream s;
    s.write(data, static_cast<int>(size));
    CStrList projects;
    readFileMap(&s, &projects);

    CStrList lines;
    fileMapLines(projects, &lines);
    CMemStream text;
    for (int i = 0; i < lines.count(); ++i) {
        if (i) text.write("\r\n", 2);
        CStr line = lines.getAt(i);
        text.write(line.text(), line.length());
    }
    CStrList again;
    readFileMap(&text, &again);
    // Entries holding a tag's characters or line breaks cannot round-trip;
    // the others must.
    bool plain = true;
    for (int i = 0; i < projects.count() && plain; ++i) {
        const CStr p = projects.getAt(i);
        for (const char* c = p.text(); *c && plain; ++c) plain = *c != '<' && *c != '>';
    }
    if (plain) {
        if (again.count() != projects.count()) std::abort();
        for (int i = 0; i < projects.count(); ++i)
            if (!(again.getAt(i) == projects.getAt(i))) std::abort();
    }
    return 0;
}
