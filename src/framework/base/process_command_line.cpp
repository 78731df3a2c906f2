#include "process.h"

#include <cstring>
#include <string>

CStr quoteArgument(const CStr& arg) {
    const char* s = arg.text();
    if (*s && !strpbrk(s, " \t\n\v\"")) return arg;
    std::string out("\"");
    for (;;) {
        int backslashes = 0;
        while (*s == '\\') {
            ++s;
            ++backslashes;
        }
        if (!*s) {
            // Doubled, so the closing quote stays a quote.
            out.append(backslashes * 2, '\\');
            break;
        }
        if (*s == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        out.push_back(*s++);
    }
    out.push_back('"');
    return CStr(out.c_str());
}

CStr buildCommandLine(const CStr& program, const CStrList& args) {
    // The program's own part is taken up to the next quote, without
    // escapes; a path never holds a quote.
    std::string line = "\"" + std::string(program.text()) + "\"";
    for (int i = 0; i < args.count(); ++i) {
        line.push_back(' ');
        line += quoteArgument(args.getAt(i)).text();
    }
    return CStr(line.c_str());
}
