#include "export/http_reply.h"

#include <cstring>

#include "framework/base/stream.h"

namespace {

bool startsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        char a = *text, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

int64_t contentLengthOf(const CStr& line) {
    const char* t = line.text();
    if (!startsWithNoCase(t, "content-length:")) return -1;
    t += 15;
    while (*t == ' ' || *t == '\t') ++t;
    if (*t < '0' || *t > '9') return -1;
    int64_t value = 0;
    for (; *t >= '0' && *t <= '9'; ++t) {
        value = value * 10 + (*t - '0');
        if (value > (int64_t(1) << 40)) return -1;
    }
    while (*t == ' ' || *t == '\t') ++t;
    return *t ? -1 : value;
}

int statusCodeOf(const CStr& line) {
    const char* t = line.text();
    if (std::strncmp(t, "HTTP/1.", 7) != 0) return 0;
    t += 7;
    if (*t < '0' || *t > '9') return 0;
    ++t;
    if (*t != ' ') return 0;
    ++t;
    int code = 0;
    for (int i = 0; i < 3; ++i, ++t) {
        if (*t < '0' || *t > '9') return 0;
        code = code * 10 + (*t - '0');
    }
    return (*t == 0 || *t == ' ') ? code : 0;
}

CHttpReply::CHttpReply(CStream* bodyStream, int64_t maxBodyBytes) : body(bodyStream), maxBody(maxBodyBytes) {}

bool CHttpReply::refuse(const char* why) {
    if (!refused) error = CStr(why);
    refused = true;
    return false;
}

// One header line is complete: the status line first, then the fields.
bool CHttpReply::endLine() {
    if (lineTooLong) return refuse("header line too long");
    line[lineLength] = 0;
    CStr text(line);
    lineLength = 0;
    if (text.isEmpty()) {
        if (headers.count() == 0) return refuse("no status line");
        headersComplete = true;
        if (contentLength > maxBody) return refuse("reply too large");
        return true;
    }
    if (headers.count() == 0) {
        status = statusCodeOf(text);
        if (status != 200) {
            headers.add(text);
            return refuse(status ? "status not 200" : "not an HTTP reply");
        }
    } else {
        int64_t length = contentLengthOf(text);
        if (length >= 0 && contentLength < 0) contentLength = length;
    }
    headers.add(text);
    return true;
}

bool CHttpReply::takeBody(const uint8_t* data, int n) {
    if (n <= 0) return true;
    if (bodyBytes + n > maxBody) return refuse("reply too large");
    if (!body || body->write(data, n) != n) return refuse("could not store the reply");
    bodyBytes += n;
    return true;
}

bool CHttpReply::feed(const uint8_t* data, int n) {
    if (refused) return false;
    int i = 0;
    while (!headersComplete && i < n) {
        uint8_t c = data[i++];
        if (++headerBytes > kMaxHeaderBytes) return refuse("header block too long");
        if (c == '\r') continue;
        if (c == '\n') {
            if (!endLine()) return false;
            continue;
        }
        if (lineLength < int(sizeof(line)) - 1)
            line[lineLength++] = char(c ? c : ' ');
        else
            lineTooLong = true;
    }
    if (headersComplete && i < n) return takeBody(data + i, n - i);
    return true;
}

bool CHttpReply::finish() {
    if (refused) return false;
    if (!headersComplete) return refuse("reply cut short");
    if (contentLength >= 0 && bodyBytes < contentLength) return refuse("body cut short");
    return true;
}
