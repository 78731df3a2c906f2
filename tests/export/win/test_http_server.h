#pragma once
// A web server inside the tests: listens on 127.0.0.1 at a free port and
// answers each connection with the next scripted reply, then closes it. It
// stops after its script or after a few seconds without a connection.
// Requests are kept as received.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/str.h"

// The name by which the tests reach a server of theirs at that port.
inline std::string testServerHost(int port) { return "port" + std::to_string(port) + ".test"; }

struct CTestHttpAnswer {
    enum Kind { plain, silent, endless, trickle, slowBody };
    // plain and trickle: what is sent (trickle a byte a second); slowBody:
    // the headers at once, then the body a byte a second; endless: the
    // start, then more forever.
    std::string bytes;
    Kind kind = plain;
};

class CTestHttpServer {
public:
    explicit CTestHttpServer(std::vector<CTestHttpAnswer> script, int idleMs = 5000)
        : answers(std::move(script)), idleLimitMs(idleMs) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener, 8);
        int len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] { serve(); });
    }
    ~CTestHttpServer() {
        stopping = true;
        worker.join();
        closesocket(listener);
        WSACleanup();
    }
    // Every exchange goes to port 80: the server is reached by a name of
    // its own that the tests' route leads to its port (testOnlyLoopback).
    std::string host() const { return testServerHost(port); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }
    std::vector<std::string> received() {
        std::lock_guard<std::mutex> l(lock);
        return requests;
    }
    int port = 0;
    std::atomic<int64_t> bytesSent{0};

private:
    void serve() {
        size_t next = 0;
        DWORD idleSince = GetTickCount();
        while (!stopping && next < answers.size() && GetTickCount() - idleSince < DWORD(idleLimitMs)) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(listener, &set);
            timeval tv{0, 50000};
            if (select(0, &set, nullptr, nullptr, &tv) <= 0) continue;
            SOCKET c = accept(listener, nullptr, nullptr);
            if (c == INVALID_SOCKET) continue;
            answer(c, answers[next++]);
            closesocket(c);
            idleSince = GetTickCount();
        }
    }
    void answer(SOCKET c, const CTestHttpAnswer& a) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            int n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        {
            std::lock_guard<std::mutex> l(lock);
            requests.push_back(request);
        }
        switch (a.kind) {
            case CTestHttpAnswer::plain: sendAll(c, a.bytes.data(), a.bytes.size()); break;
            case CTestHttpAnswer::silent:
                while (!stopping && !peerClosed(c)) Sleep(20);
                break;
            case CTestHttpAnswer::endless: {
                sendAll(c, a.bytes.data(), a.bytes.size());
                std::string chunk(65536, 'e');
                while (!stopping && !peerClosed(c) && sendAll(c, chunk.data(), chunk.size())) {
                }
                break;
            }
            case CTestHttpAnswer::trickle:
            case CTestHttpAnswer::slowBody: {
                size_t from = 0;
                if (a.kind == CTestHttpAnswer::slowBody) {
                    size_t end = a.bytes.find("\r\n\r\n");
                    from = end == std::string::npos ? 0 : end + 4;
                    if (!sendAll(c, a.bytes.data(), from)) break;
                }
                for (size_t i = from; i < a.bytes.size() && !stopping; ++i) {
                    if (!sendAll(c, &a.bytes[i], 1)) break;
                    for (int w = 0; w < 50 && !stopping && !peerClosed(c); ++w) Sleep(20);
                    if (peerClosed(c)) break;
                }
                break;
            }
        }
        shutdown(c, SD_SEND);
    }
    static bool peerClosed(SOCKET c) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(c, &set);
        timeval tv{0, 0};
        if (select(0, &set, nullptr, nullptr, &tv) <= 0) return false;
        char b;
        return recv(c, &b, 1, MSG_PEEK) <= 0;
    }
    bool sendAll(SOCKET c, const char* p, size_t n) {
        while (n > 0) {
            int k = send(c, p, int(n > 65536 ? 65536 : n), 0);
            if (k <= 0) return false;
            p += k;
            n -= size_t(k);
            bytesSent += k;
        }
        return true;
    }
    std::vector<CTestHttpAnswer> answers;
    int idleLimitMs;
    SOCKET listener = INVALID_SOCKET;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::vector<std::string> requests;
    std::thread worker;
};

// The connect seam of the tests: the name "port<N>.test" leads to the
// loopback address at port N; anything else, and any port but 80 asked
// for, fails the test.
inline bool testOnlyLoopback(const char* host, CStr* name, int* port) {
    const std::string h(host), prefix("port"), suffix(".test");
    int to = 0;
    bool ours = *port == 80 && h.size() > prefix.size() + suffix.size() && h.compare(0, prefix.size(), prefix) == 0 &&
                h.compare(h.size() - suffix.size(), suffix.size(), suffix) == 0;
    for (size_t i = prefix.size(); ours && i < h.size() - suffix.size(); ++i) {
        ours = h[i] >= '0' && h[i] <= '9' && to < 65536;
        to = to * 10 + (h[i] - '0');
    }
    if (!ours || to < 1 || to > 65535) {
        ADD_FAILURE() << "a test connected to " << host << ":" << *port;
        return false;
    }
    *name = CStr("127.0.0.1");
    *port = to;
    return true;
}

inline std::string testHttpOk(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
