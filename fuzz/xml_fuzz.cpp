// The tolerant XML reader on any bytes, then a write and a second read of
// what it built.

#include <cstddef>
#include <cstdint>

#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    CMemStream s;
    s.write(data, static_cast<int>(size));
    CXmlDoc doc;
    doc.parse(&s);
    doc.findChild(CStr("projectList"));

    CStrList lines;
    doc.write(&lines);
    CMemStream text;
    for (int i = 0; i < lines.count(); ++i) {
        CStr line = lines.getAt(i);
        text.write(line.text(), line.length());
        text.write("\r\n", 2);
    }
    CXmlDoc again;
    again.parse(&text);
    again.parse(&s);  // a second parse replaces the tree
    return 0;
}
