#pragma once
// Splits a received HTTP reply into its header lines and its body, piece by
// piece as the socket delivers it, however the pieces are cut. A reply is
// taken only with status 200, a header block of at most maxHeaderBytes and
// a body of at most maxBodyBytes that is exactly as long as its one
// Content-Length says (when it says), sent without a transfer coding: an
// error page, an endless stream, a cut-off download or a reply framed two
// ways is never taken for the file asked for.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CStream;

class CHttpReply {
public:
    // body receives the body bytes as they come (a memory stream for a
    // products list, the package file for a download); it is not owned.
    CHttpReply(CStream* body, int64_t maxBodyBytes);
    CHttpReply(const CHttpReply&) = delete;
    CHttpReply& operator=(const CHttpReply&) = delete;

    // Hands over received bytes. False once the reply has been refused
    // (error says why); the caller then stops receiving.
    bool feed(const uint8_t* data, int n);
    // The peer closed the connection: true when the whole reply was taken.
    bool finish();

    static constexpr int64_t kMaxHeaderBytes = 64 * 1024;

    CStrList headers;            // status line first, without line ends
    int status = 0;              // from the status line; 0 before it
    int64_t contentLength = -1;  // the "Content-Length" value; -1 when none
    int64_t bodyBytes = 0;       // bytes written to the body stream
    bool headersComplete = false;
    bool refused = false;
    CStr error;

private:
    bool refuse(const char* why);
    bool endLine();
    bool takeBody(const uint8_t* data, int n);

    CStream* body;
    int64_t maxBody;
    int64_t headerBytes = 0;
    char line[1024];
    int lineLength = 0;
    bool lineTooLong = false;
};

// The header line is "Content-Length:" (or "Transfer-Encoding:"), the name
// in any case.
bool isContentLengthLine(const CStr& line);
bool isTransferEncodingLine(const CStr& line);
// The value of "Content-Length:" in a header line, the name in any case;
// -1 when the line is another header or the value is not a plain number.
int64_t contentLengthOf(const CStr& line);
// The status code of an "HTTP/1.x NNN reason" line; 0 when it is none.
int statusCodeOf(const CStr& line);
