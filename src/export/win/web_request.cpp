// The HTTP client over Windows sockets and the request's worker.
#include "export/web_request.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <memory>
#include <new>

#include "export/http_reply.h"
#include "export/http_request.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"

namespace {

std::atomic<CConnectCheck> connectCheck{nullptr};
CStr* serviceUrlOverride = nullptr;

const char kProductsServiceUrl[] = "http://services.tonavoq.example/services/1.0/products.php";
// One receive takes up to this much; the socket's own buffer is set larger
// so the sender keeps sending while a piece is written out.
constexpr int kReceivePiece = 256 * 1024;
constexpr int kSocketReceiveBuffer = 1024 * 1024;

// Milliseconds left until the deadline, at least 0.
int msLeft(ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : int(deadline - now);
}

// Waits until the socket can be read (or written); false at the time-out.
bool waitSocket(SOCKET s, bool forWrite, int ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set except;
    FD_ZERO(&except);
    FD_SET(s, &except);
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    int n = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, &except, &tv);
    return n > 0 && FD_ISSET(s, &set);
}

}  // namespace

void setConnectCheckForTests(CConnectCheck check) { connectCheck = check; }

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
    if (!splitHostPort(hostText, &name, &port)) {
        error = CStr("hostname failed");
        return false;
    }
    ULONGLONG deadline = GetTickCount64() + ULONGLONG(deadlineMs > 0 ? deadlineMs : 0);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        error = CStr("WSAStartup failed");
        return false;
    }
    bool taken = false;
    SOCKET s = INVALID_SOCKET;
    addrinfo* found = nullptr;
    do {
        s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s == INVALID_SOCKET) {
            error = CStr("socket init failed");
            break;
        }
        CConnectCheck check = connectCheck.load();
        if (check && !check(name.text(), port)) {
            error = CStr("connect failed");
            break;
        }
        addrinfo hints;
        ZeroMemory(&hints, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        if (getaddrinfo(name.text(), nullptr, &hints, &found) != 0 || !found) {
            error = CStr("hostname failed");
            break;
        }
        sockaddr_in to = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
        to.sin_port = htons(u_short(port));
        // Set before connecting, so the window offered can use all of it.
        int socketBuffer = kSocketReceiveBuffer;
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&socketBuffer), sizeof socketBuffer);
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        int c = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (c != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
            error = CStr("connect failed");
            break;
        }
        if (c != 0) {
            int soError = 0;
            int len = sizeof soError;
            if (!waitSocket(s, true, connectTimeoutMs < msLeft(deadline) ? connectTimeoutMs : msLeft(deadline)) ||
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
                       waitSocket(s, true, msLeft(deadline))) {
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
            if (msLeft(deadline) <= 0) break;
            // Data that is already there is taken at once: a wait costs a
            // round trip of its own.
            int n = recv(s, piece.get(), kReceivePiece, 0);
            if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
                int wait = msLeft(deadline);
                if (wait > receiveTimeoutMs) wait = receiveTimeoutMs;
                if (wait <= 0 || !waitSocket(s, false, wait)) break;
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
        if (!taken) error = reply.refused ? reply.error : CStr(closed ? "reply cut short" : "timed out");
    } while (false);
    if (found) freeaddrinfo(found);
    if (s != INVALID_SOCKET) closesocket(s);
    connected = false;
    WSACleanup();
    return taken;
}

CWebRequest::CWebRequest() : connection(new CHttpConnection) {
    initXmlDoc();
    doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

CWebRequest::~CWebRequest() {
    // The worker may be inside an exchange that uses the fields below.
    stop();
    delete connection;
    delete document;
    clearProductEntries(&entries);
    if (doneEvent) CloseHandle(doneEvent);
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

bool CWebRequest::exchange() {
    state = 1;
    bool ok = false;
    if (mode == 2) {
        CFileStream file(targetFile, 1);
        if (file.isOpen()) {
            connection->sink = &file;
            connection->maxBodyBytes = kMaxPackageBytes;
            int productsDeadline = connection->deadlineMs;
            connection->deadlineMs = packageDeadlineMs;
            ok = connection->get(hostFromUrl(url), url);
            connection->deadlineMs = productsDeadline;
            connection->sink = nullptr;
            ok = file.close() && ok;
        }
        if (!ok) deleteFile(targetFile);
    } else {
        connection->maxBodyBytes = kMaxProductsBytes;
        ok = connection->get(hostFromUrl(url), url);
        if (!ok) connection->body->setSize(0);
        if (mode == 1) parseProducts();
    }
    state = 2;
    return ok;
}

void CWebRequest::run() {
    for (;;) {
        wait();
        if (terminated) return;
        if (!pending.exchange(false)) continue;
        result = exchange();
        finished = true;
        SetEvent(doneEvent);
    }
}

bool CWebRequest::execute() {
    if (!thread || !doneEvent) return exchange();
    finished = false;
    pending = true;
    signal();
    // Windows keep painting while the worker waits on the network; input
    // stays queued until the exchange is over.
    while (!finished) {
        DWORD w = MsgWaitForMultipleObjects(1, reinterpret_cast<HANDLE*>(&doneEvent), FALSE, 100, QS_PAINT);
        if (w == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
        }
    }
    return result;
}
