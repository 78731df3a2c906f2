// The HTTP client over Windows sockets and the request's worker.
#include "export/web_request.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <memory>
#include <new>
#include <string>

#include "export/http_reply.h"
#include "export/http_request.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"

namespace {

std::atomic<CConnectRoute> connectRoute{nullptr};
std::atomic<int> lookupDelayMs{0};
// Owned here; null means the built-in address is used.
CStr* serviceUrlOverride = nullptr;

const char kProductsServiceUrl[] = "http://services.tonavoq.example/services/1.0/products.php";
// One receive takes up to this much; the socket's own buffer is set larger
// so the sender keeps sending while a piece is written out.
constexpr int kReceivePiece = 256 * 1024;
constexpr int kSocketReceiveBuffer = 1024 * 1024;

// Milliseconds left until the deadline, at least 0.
int msLeft(ULONGLONG deadline) {
    // The tick count is unsigned, so a passed deadline has to be caught by the comparison: 5000 -
    // 5200 would wrap to a huge value instead of giving 0.
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : int(deadline - now);
}

bool isCancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// Waits until the socket can be read (or written); false at the time-out
// and on a cancel, which it looks for between slices of the wait.
bool waitSocket(SOCKET s, bool forWrite, int ms, const std::atomic<bool>* cancel) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms > 0 ? ms : 0);
    for (;;) {
        if (isCancelled(cancel)) return false;
        int left = msLeft(end);
        // When nothing is left the slice is 0: select then polls once more before the time-out is
        // reported at the end of the loop.
        int slice = left < CHttpConnection::kCancelSliceMs ? left : CHttpConnection::kCancelSliceMs;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        // Winsock reports a failed non-blocking connect in the except set; without it such a
        // failure would look like silence until the time-out.
        fd_set except;
        FD_ZERO(&except);
        FD_SET(s, &except);
        timeval tv;
        tv.tv_sec = slice / 1000;
        tv.tv_usec = (slice % 1000) * 1000;
        int n = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, &except, &tv);
        if (n != 0) return n > 0 && FD_ISSET(s, &set);
        if (left <= 0) return false;
    }
}

// One name lookup, shared by its thread and the exchange that waits for it:
// whichever lets go last frees it.
struct CHostLookup {
    // A copy, since the thread may outlive the exchange and its strings.
    std::string name;
    int delayMs = 0;
    // found and address are written by the thread before it signals done and read by the waiter
    // only after that, so they need no lock.
    bool found = false;
    in_addr address{};
    HANDLE done = nullptr;
    std::atomic<int> holders{2};
    void release() {
        if (--holders == 0) {
            if (done) CloseHandle(done);
            delete this;
        }
    }
};

DWORD WINAPI hostLookupThread(void* p) {
    CHostLookup* l = static_cast<CHostLookup*>(p);
    if (l->delayMs > 0) Sleep(DWORD(l->delayMs));
    WSADATA wsa;
    // A start of its own: the exchange may have given up and called WSACleanup while this lookup
    // still runs.
    const bool started = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    addrinfo hints;
    ZeroMemory(&hints, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (started && getaddrinfo(l->name.c_str(), nullptr, &hints, &found) == 0 && found) {
        l->address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        l->found = true;
    }
    if (found) freeaddrinfo(found);
    if (started) WSACleanup();
    // Signal first, then let go: after release the event and l itself may be gone.
    SetEvent(l->done);
    l->release();
    return 0;
}

// The system's lookup has no time-out and cannot be stopped, so it runs on
// a thread of its own: the exchange waits for it at most ms, or until a
// cancel, and a lookup left behind ends alone. 1 found, 0 not found, -1
// given up.
int lookUpHost(const CStr& name, int ms, const std::atomic<bool>* cancel, in_addr* address) {
    CHostLookup* l = new (std::nothrow) CHostLookup;
    if (!l) return 0;
    l->name = name.text();
    l->delayMs = lookupDelayMs.load();
    l->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = l->done ? CreateThread(nullptr, 0, hostLookupThread, l, 0, nullptr) : nullptr;
    if (!t) {
        // No thread took its share, so the waiter's release must be the last one.
        l->holders = 1;
        l->release();
        return 0;
    }
    CloseHandle(t);
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms > 0 ? ms : 0);
    int result = -1;
    for (;;) {
        int left = msLeft(end);
        DWORD slice = DWORD(left < CHttpConnection::kCancelSliceMs ? left : CHttpConnection::kCancelSliceMs);
        // The result is looked at before the cancel and the time, so a lookup that ended in the
        // last slice still counts.
        if (WaitForSingleObject(l->done, slice) == WAIT_OBJECT_0) {
            result = l->found ? 1 : 0;
            if (l->found) *address = l->address;
            break;
        }
        if (isCancelled(cancel) || left <= 0) break;
    }
    l->release();
    return result;
}

}  // namespace

void setConnectRouteForTests(CConnectRoute route) { connectRoute = route; }

void setLookupDelayForTests(int ms) { lookupDelayMs = ms; }

CStr productsServiceUrl() { return serviceUrlOverride ? *serviceUrlOverride : CStr(kProductsServiceUrl); }

void setProductsServiceUrlForTests(const CStr& url) {
    delete serviceUrlOverride;
    serviceUrlOverride = url.isEmpty() ? nullptr : new CStr(url);
}

CHttpConnection::CHttpConnection() : body(new CMemStream), headers(new CStrList) {}

CHttpConnection::~CHttpConnection() {
    delete headers;
    delete body;
}

// Runs one whole exchange: look up, connect, send, receive until the server closes. The do block
// runs once, so that each failure inside it can break to the shared clean-up below. True means the
// server closed the connection and CHttpReply accepted what came; otherwise error says why.
bool CHttpConnection::get(const CStr& hostText, const CStr& url) {
    headers->clear();
    body->setSize(0);
    body->seek(0, 0);
    contentLength = -1;
    status = 0;
    connected = false;
    error = CStr();
    host = hostText;
    CStr name;
    port = 80;
    if (!httpHostName(hostText, &name)) {
        error = CStr("hostname failed");
        return false;
    }
    // One deadline spans all steps: time spent on the lookup and the connect is missing for the
    // receive.
    ULONGLONG deadline = GetTickCount64() + ULONGLONG(deadlineMs > 0 ? deadlineMs : 0);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        error = CStr("WSAStartup failed");
        return false;
    }
    bool taken = false;
    SOCKET s = INVALID_SOCKET;
    do {
        s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s == INVALID_SOCKET) {
            error = CStr("socket init failed");
            break;
        }
        CConnectRoute route = connectRoute.load();
        // The route may overwrite name, so it is asked with a copy. The request text is still
        // built from hostText, whatever name and port the route put in.
        const CStr asked = name;
        if (route && !route(asked.text(), &name, &port)) {
            error = CStr("connect failed");
            break;
        }
        sockaddr_in to;
        ZeroMemory(&to, sizeof to);
        to.sin_family = AF_INET;
        // The smaller of the two limits: with 10000 ms for connecting and 3000 ms left until the
        // deadline, the lookup gets 3000.
        const int lookup = lookUpHost(name, connectTimeoutMs < msLeft(deadline) ? connectTimeoutMs : msLeft(deadline),
                                      cancel, &to.sin_addr);
        if (lookup != 1) {
            error = CStr(cancelled() ? "cancelled" : lookup < 0 ? "hostname timed out" : "hostname failed");
            break;
        }
        to.sin_port = htons(u_short(port));
        // Set before connecting, so the window offered can use all of it.
        int socketBuffer = kSocketReceiveBuffer;
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&socketBuffer), sizeof socketBuffer);
        // Non-blocking, so that the waits go through waitSocket, where the time limit and the
        // cancel are watched.
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        int c = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (c != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
            error = CStr("connect failed");
            break;
        }
        if (c != 0) {
            // A writable socket is not yet proof of a connection, so the socket's own error must
            // be 0 as well.
            int soError = 0;
            int len = sizeof soError;
            if (!waitSocket(s, true, connectTimeoutMs < msLeft(deadline) ? connectTimeoutMs : msLeft(deadline),
                            cancel) ||
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len) != 0 || soError != 0) {
                error = CStr("connect failed");
                break;
            }
        }
        connected = true;
        CStr request = httpRequestText(hostText, url);
        const char* p = request.text();
        int left = request.length();
        while (left > 0) {
            int n = send(s, p, left, 0);
            if (n > 0) {
                p += n;
                left -= n;
            } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK &&
                       waitSocket(s, true, msLeft(deadline), cancel)) {
                continue;
            } else {
                break;
            }
        }
        if (left > 0) {
            error = CStr("send failed");
            break;
        }
        CHttpReply reply(sink ? sink : body, maxBodyBytes);
        std::unique_ptr<char[]> piece(new (std::nothrow) char[kReceivePiece]);
        if (!piece) {
            error = CStr("out of memory");
            break;
        }
        bool closed = false;
        for (;;) {
            // Leaving the loop anywhere but at the server's close keeps closed false, and with it
            // taken: the reply then counts as failed even if bytes came.
            if (msLeft(deadline) <= 0 || cancelled()) break;
            // Data that is already there is taken at once: a wait costs a
            // round trip of its own.
            int n = recv(s, piece.get(), kReceivePiece, 0);
            if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
                int wait = msLeft(deadline);
                // receiveTimeoutMs limits each silence, the deadline the whole exchange: with
                // 30000 ms left and a limit of 10000, a quiet server is given up after 10000.
                if (wait > receiveTimeoutMs) wait = receiveTimeoutMs;
                if (wait <= 0 || !waitSocket(s, false, wait, cancel)) break;
                continue;
            }
            if (n == 0) {
                closed = true;
                break;
            }
            if (n == SOCKET_ERROR) break;
            if (!reply.feed(reinterpret_cast<const uint8_t*>(piece.get()), n)) break;
        }
        for (int i = 0; i < reply.headers.count(); ++i) headers->add(reply.headers.getAt(i));
        contentLength = reply.contentLength;
        status = reply.status;
        if (closed) taken = reply.finish();
        if (!taken)
            error = reply.refused ? reply.error
                                  : CStr(cancelled() ? "cancelled" : closed ? "reply cut short" : "timed out");
    } while (false);
    // A cancel makes the waits return false, which reads as a failed connect or send above; it is
    // renamed here.
    if (!taken && cancelled()) error = CStr("cancelled");
    if (s != INVALID_SOCKET) closesocket(s);
    connected = false;
    WSACleanup();
    return taken;
}

CWebRequest::CWebRequest() : connection(new CHttpConnection) { initXmlDoc(); }

CWebRequest::~CWebRequest() {
    // The worker may be inside an exchange that uses the fields below.
    stop();
    delete connection;
    delete document;
    clearProductEntries(&entries);
}

void CWebRequest::initXmlDoc() {
    delete document;
    document = new CXmlDoc;
}

void CWebRequest::parseProducts() {
    CProductQuery q;
    q.productId = productId;
    q.date = date;
    q.includeBeta = includeBeta;
    ::parseProducts(connection->body, q, document, &entries);
}

// Does one exchange on the calling thread. state is 1 while it runs and 2 once it ended, whatever
// the outcome. Mode 2 streams the body into targetFile; the others collect it in memory, and mode
// 1 also parses it as the products list.
bool CWebRequest::exchange() {
    state = 1;
    bool ok = false;
    connection->cancel = &cancelRequested;
    if (mode == 2) {
        CFileStream file(targetFile, 1);
        if (file.isOpen()) {
            connection->sink = &file;
            connection->maxBodyBytes = kMaxPackageBytes;
            // The connection is reused, so the package deadline and the sink hold for this one get
            // and are taken back after it.
            int productsDeadline = connection->deadlineMs;
            connection->deadlineMs = packageDeadlineMs;
            ok = connection->get(hostFromUrl(url), url);
            connection->deadlineMs = productsDeadline;
            connection->sink = nullptr;
            // close comes first so that it runs after a failed get too: the file has to be closed
            // before it is deleted below, and a failing close spoils the result.
            ok = file.close() && ok && !cancelRequested.load();
        }
        if (!ok) deleteFile(targetFile);
    } else {
        connection->maxBodyBytes = kMaxProductsBytes;
        ok = connection->get(hostFromUrl(url), url) && !cancelRequested.load();
        // Half a reply must not reach a reader; in mode 1 the parser then runs over an empty body.
        if (!ok) connection->body->setSize(0);
        if (mode == 1) parseProducts();
    }
    connection->cancel = nullptr;
    state = 2;
    return ok && !cancelRequested.load();
}

// Nothing wakes the worker: the users run their exchanges themselves.
void CWebRequest::run() {
    for (;;) {
        wait();
        if (terminated) return;
        exchange();
    }
}

bool CWebRequest::execute() {
    // A cancel left from an earlier exchange would otherwise end this one at its first check.
    cancelRequested = false;
    return exchange();
}
