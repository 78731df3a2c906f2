// Requests to a server on the loopback address: the bytes sent, the reply
// taken, and the bounds on silent, endless and slow servers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../framework/base/test_files.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "export/web_request.h"
#include "framework/gui/button.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "test_http_server.h"
#include "test_support.h"

namespace {

// Runs CWebRequest against a scripted CTestHttpServer and checks what execute() returns together
// with what it leaves behind: product entries, target file, headers and the connection's error
// text. A test calls start() first and then sets the URL and any limits, which sit on the
// connection reached through the request. Connect route, lookup delay and products URL are shared
// by the whole process, so the fixtures put them back. WebWait adds a visible window to see what a
// blocking exchange does to its caller's thread.
struct WebRequest : ::testing::Test {
    void SetUp() override { setConnectRouteForTests(testOnlyLoopback); }
    // These settings outlive a test: a leftover delay of 60000 ms would hold up the next test's
    // lookup.
    void TearDown() override {
        setConnectRouteForTests(nullptr);
        setLookupDelayForTests(0);
        setProductsServiceUrlForTests(CStr());
    }
};

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A download whose body comes a byte a second.
CTestHttpAnswer slowDownload() {
    // The header promises exactly the 40 bytes that follow, about 40 s at this pace, so a cancel
    // after 2.5 s falls well inside the body.
    return {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n" + std::string(40, 'z'), CTestHttpAnswer::slowBody};
}


const char kWebProducts[] =
    "<?xml version=\"1.0\"?>\n<products>\n<product>\n<id>razidazo</id>\n<download>\n<final>\n"
    "<version>2.0</version>\n<releaseDate>20170101</releaseDate>\n<win-url>http://127.0.0.1/r.zip</win-url>\n"
    "</final>\n</download>\n</product>\n</products>\n";

}  // namespace

TEST_F(WebRequest, SendsTheExactRequestAndReadsProducts) {
    CTestHttpServer server({{testHttpOk(kWebProducts)}});
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(server.url("/services/1.0/products.php").c_str());
    r.mode = 1;
    r.productId = CStr("razidazo");
    r.date = CStr("20090101");
    EXPECT_TRUE(r.execute());
    EXPECT_EQ(2, r.state.load());
    ASSERT_EQ(1u, server.received().size());
    std::string host = server.host();
    // The request line carries the whole URL, not just the path. The text is compared as a whole,
    // so an added, missing or reordered header fails here.
    EXPECT_EQ("GET " + server.url("/services/1.0/products.php") + " HTTP/1.0\r\nHost: " + host +
                  "\r\nConnection: close\r\n\r\n",
              server.received()[0]);
    ASSERT_EQ(1, r.entries.count);
    EXPECT_STREQ("20170101", static_cast<CProductEntry*>(r.entries.getAt(0))->releaseDate.text());
    EXPECT_STREQ("HTTP/1.1 200 OK", r.connection->headers->getAt(0).text());
}

TEST_F(WebRequest, DownloadsStreamIntoTheTargetFile) {
    std::string body(3 << 20, 'p');
    // Each 4096-byte block starts with its number cut to a char, 5 for block 5, so neighbouring
    // blocks written in the wrong order do not look alike.
    for (size_t i = 0; i < body.size(); i += 4096) body[i] = char(i / 4096);
    CTestHttpServer server({{testHttpOk(body)}});
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(server.url("/p.zip").c_str());
    r.mode = 2;
    std::string target = testTempDir() + "p.zip";
    r.targetFile = CStr(target.c_str());
    ASSERT_TRUE(r.execute());
    CMemStream got;
    ASSERT_TRUE(got.loadFromFile(r.targetFile));
    ASSERT_EQ(int(body.size()), got.getSize());
    EXPECT_EQ(0, memcmp(body.data(), got.buffer, body.size()));
    EXPECT_EQ(0, r.connection->body->getSize());  // never in memory
}

TEST_F(WebRequest, RefusedRepliesLeaveNoFile) {
    // The 404 is a complete reply refused for its status, the second promises 100 bytes and sends
    // 5, and the third has no status line at all.
    struct {
        CTestHttpAnswer answer;
        const char* what;
    } cases[] = {
        {{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"}, "404"},
        {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"}, "cut short"},
        {{"garbage"}, "no HTTP"},
    };
    for (auto& c : cases) {
        CTestHttpServer server({c.answer});
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(server.url("/p.zip").c_str());
        r.mode = 2;
        std::string target = testTempDir() + "p.zip";
        r.targetFile = CStr(target.c_str());
        EXPECT_FALSE(r.execute()) << c.what;
        EXPECT_FALSE(fileExists(r.targetFile)) << c.what;
    }
}

TEST_F(WebRequest, SilentEndlessAndSlowServersAreCutOff) {
    // The answers are given in this order, one to each request below, so the blocks and this list
    // have to be changed together.
    CTestHttpServer server({{"", CTestHttpAnswer::silent},
                            {"HTTP/1.1 200 OK\r\n\r\n", CTestHttpAnswer::endless},
                            {testHttpOk("one byte a second"), CTestHttpAnswer::trickle}},
                           20000);
    {
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(server.url("/silent").c_str());
        // Nothing is sent back, so this limit on a single wait has to end the exchange.
        r.connection->receiveTimeoutMs = 500;
        DWORD t0 = GetTickCount();
        EXPECT_FALSE(r.execute());
        EXPECT_LT(GetTickCount() - t0, 10000u);
        EXPECT_EQ(0, r.entries.count);
    }
    {
        // A products list past its cap: memory stays bounded.
        CWebRequest r;
        ASSERT_TRUE(r.start());
        // The reply names no length and does not stop, so the reader has to stop by itself.
        r.url = CStr(server.url("/endless").c_str());
        EXPECT_FALSE(r.execute());
        EXPECT_LE(r.connection->body->getSize(), int(CWebRequest::kMaxProductsBytes));
    }
    {
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(server.url("/slow").c_str());
        r.connection->receiveTimeoutMs = 5000;
        // Bytes keep arriving inside the 5000 ms allowed for one wait, so that limit does not
        // trip; the 1500 ms for the exchange as a whole does.
        r.connection->deadlineMs = 1500;
        DWORD t0 = GetTickCount();
        EXPECT_FALSE(r.execute());
        EXPECT_LT(GetTickCount() - t0, 10000u);
    }
}

// Every exchange goes to port 80: a URL that names another port (one a
// products list sent in the clear may carry) reaches no server; ":80" is
// port 80.
TEST_F(WebRequest, AUrlNamingAnotherPortIsNeverFetched) {
    CTestHttpServer server({{testHttpOk("x")}}, 3000);
    const std::string target = testTempDir() + "port.zip";
    // The first port is the decisive one: the server listens there, so a client that followed the
    // URL would get its reply. The lone colon names no port at all and is refused too.
    for (const std::string& port : {":" + std::to_string(server.port), std::string(":8080"), std::string(":")}) {
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(("http://" + server.host() + port + "/p.zip").c_str());
        r.mode = 2;
        r.targetFile = CStr(target.c_str());
        EXPECT_FALSE(r.execute()) << port;
        EXPECT_STREQ("hostname failed", r.connection->error.text()) << port;
        EXPECT_FALSE(fileExists(r.targetFile)) << port;
    }
    EXPECT_TRUE(server.received().empty());
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(("http://" + server.host() + ":80/p.zip").c_str());
    r.mode = 2;
    r.targetFile = CStr(target.c_str());
    EXPECT_TRUE(r.execute());
    EXPECT_EQ(1u, server.received().size());
    deleteFile(r.targetFile);
}

TEST_F(WebRequest, NoServerGivesNothing) {
    int port;
    {
        // The server lives only to the end of this block; what remains is a port number that was
        // just given up, with nobody listening.
        CTestHttpServer gone({}, 0);
        port = gone.port;
    }
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(("http://" + testServerHost(port) + "/x").c_str());
    r.productId = CStr("razidazo");
    r.date = CStr("20090101");
    EXPECT_FALSE(r.execute());
    EXPECT_EQ(0, r.entries.count);
    EXPECT_EQ(0, r.connection->headers->count());
    EXPECT_STREQ("connect failed", r.connection->error.text());
}

// A cancel from another thread ends the exchange within a second wherever
// it waits (a name lookup that never answers, a server that trickles),
// and a download's file is gone.
TEST_F(WebRequest, ACancelEndsTheExchangeWithinASecondWhereverItWaits) {
    // The lookup is cancelled after 0.3 s of its 60 s delay, the download after 2.5 s, when part
    // of the body has come in.
    struct {
        const char* what;
        int lookupDelayMs;
        int cancelAfterMs;
    } cases[] = {{"lookup", 60000, 300}, {"download", 0, 2500}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestHttpServer server({slowDownload()}, 20000);
        // Set in every round, so the download case gets 0 and not the minute of the lookup case
        // before it.
        setLookupDelayForTests(c.lookupDelayMs);
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(server.url("/p.zip").c_str());
        r.mode = 2;
        std::string target = testTempDir() + "p.zip";
        r.targetFile = CStr(target.c_str());
        std::chrono::steady_clock::time_point cancelledAt;
        std::atomic<bool> cancelled{false};
        // execute() holds this thread until it ends, so the cancel has to come from a second one.
        std::thread user([&] {
            Sleep(DWORD(c.cancelAfterMs));
            // Taken before cancel() is called, so the time the call itself needs counts towards
            // the second allowed.
            cancelledAt = std::chrono::steady_clock::now();
            cancelled = true;
            r.cancel();
        });
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(r.execute());
        const auto ended = std::chrono::steady_clock::now();
        // Joined before the next ASSERT can leave the function: destroying a thread that is still
        // joinable ends the program. The join also makes cancelledAt readable here without a lock.
        user.join();
        ASSERT_TRUE(cancelled.load()) << "ended after " << secondsSince(t0) << " s without the cancel";
        const double afterCancel = std::chrono::duration<double>(ended - cancelledAt).count();
        std::printf("[ measured ] %s: ended %.3f s after the cancel\n", c.what, afterCancel);
        EXPECT_LT(afterCancel, 1.0);
        EXPECT_TRUE(r.wasCancelled());
        EXPECT_STREQ("cancelled", r.connection->error.text());
        EXPECT_FALSE(fileExists(r.targetFile));
    }
}

// A name server that never answers: the lookup gives up after the connect
// time-out, not the system's own.
TEST_F(WebRequest, ALookupThatNeverAnswersTimesOut) {
    setLookupDelayForTests(60000);
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(("http://" + testServerHost(1) + "/services/1.0/products.php").c_str());
    r.connection->connectTimeoutMs = 500;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(r.execute());
    // Far below the stand-in's minute, with room for a loaded machine.
    EXPECT_LT(secondsSince(t0), 15.0);
    EXPECT_STREQ("hostname timed out", r.connection->error.text());
    EXPECT_FALSE(r.wasCancelled());
}

namespace {

// The thread each exchange connects from, seen at the connect seam.
std::atomic<DWORD> connectThread{0};

bool loopbackSeenFrom(const char* host, CStr* name, int* port) {
    connectThread = GetCurrentThreadId();
    return testOnlyLoopback(host, name, port);
}

// The list travels through the LPARAM as a pointer. TRUE keeps the enumeration going; FALSE would
// end it at the first window.
BOOL CALLBACK addShownWindow(HWND h, LPARAM list) {
    if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
    return TRUE;
}

// The windows of a thread shown on the screen.
std::vector<HWND> shownWindowsOf(DWORD thread) {
    std::vector<HWND> shown;
    // Only top-level windows are visited, and the call returns after the last, so the pointer to
    // the local list stays valid.
    EnumThreadWindows(thread, addShownWindow, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

struct WebWait : GuiTest {
    void SetUp() override {
        setConnectRouteForTests(loopbackSeenFrom);
        owner = keep(new CWindow(&app, nullptr, windowCaption, "Owner", 0, 0, 640, 480));
        owner->show(true);
        pumpPending();
    }
    void TearDown() override {
        setConnectRouteForTests(nullptr);
        GuiTest::TearDown();
    }
    CWindow* owner = nullptr;
};

}  // namespace

// A download that takes seconds runs on the thread that asked for it, which
// it holds until the reply is whole, and no window comes up meanwhile.
TEST_F(WebWait, AnExchangeBlocksItsCallerAndShowsNoWindow) {
    // Two bytes at about one a second keep the exchange going for over a second, past the moment
    // the watcher looks.
    CTestHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nzz", CTestHttpAnswer::slowBody}}, 20000);
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(server.url("/p.zip").c_str());
    r.mode = 2;
    const std::string target = testTempDir() + "p.zip";
    r.targetFile = CStr(target.c_str());
    connectThread = 0;
    const DWORD gui = GetCurrentThreadId();
    std::vector<HWND> shownMeanwhile;
    // The watcher looks from outside one second in, while this thread is held. It alone writes
    // shownMeanwhile, which is read after the join and so needs no lock.
    std::thread watcher([&] {
        Sleep(1000);
        shownMeanwhile = shownWindowsOf(gui);
    });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(r.execute());
    const double took = secondsSince(t0);
    watcher.join();
    EXPECT_GT(took, 1.0);
    EXPECT_EQ(gui, connectThread.load());
    // Exactly the owner window: a second window would fail the test, and so would an owner no
    // longer shown.
    EXPECT_EQ(std::vector<HWND>{owner->hwnd}, shownMeanwhile);
    EXPECT_EQ("zz", readFileText(target));
    deleteFile(r.targetFile);
}
