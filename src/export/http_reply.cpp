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

bool isContentLengthLine(const CStr& line) { return startsWithNoCase(line.text(), "content-length:"); }

bool isTransferEncodingLine(const CStr& line) { return startsWithNoCase(line.text(), "transfer-encoding:"); }

int64_t contentLengthOf(const CStr& line) {
    const char* t = line.text();
    if (!isContentLengthLine(line)) return -1;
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
    } else if (isContentLengthLine(text)) {
        // The body's end must be beyond doubt: a length that is no plain
        // number, or a second one that says otherwise, may be a reply
        // framed one way for us and another way for a proxy on the road.
        int64_t length = contentLengthOf(text);
        if (length < 0) return refuse("bad Content-Length");
        if (contentLength >= 0 && length != contentLength) return refuse("two different Content-Length values");
        contentLength = length;
    } else if (isTransferEncodingLine(text)) {
        // Requests go out in HTTP/1.0, so no server should code its reply;
        // one that does (chunked) is not read as if it were the plain body.
        return refuse("chunked or coded reply not supported");
    }
    headers.add(text);
    return true;
}

bool CHttpReply::takeBody(const uint8_t* data, int n) {
    if (n <= 0) return true;
    // What fits goes in before a refusal, so the body holds the same bytes
    // however the pieces were cut.
    int64_t room = maxBody - bodyBytes;
    const char* why = "reply too large";
    if (contentLength >= 0 && contentLength - bodyBytes <= room) {
        room = contentLength - bodyBytes;
        why = "body longer than its Content-Length";
    }
    const int take = int64_t(n) > room ? int(room) : n;
    if (take > 0) {
        if (!body || body->write(data, take) != take) return refuse("could not store the reply");
        bodyBytes += take;
    }
    return take < n ? refuse(why) : true;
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
