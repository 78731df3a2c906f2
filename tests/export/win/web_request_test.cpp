// Requests to a server on the loopback address: the bytes sent, the reply
// taken, and the bounds on silent, endless and slow servers.
#include <gtest/gtest.h>

#include "export/web_request.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "test_http_server.h"
#include "test_support.h"

namespace {

struct WebRequest : ::testing::Test {
    void SetUp() override { setConnectCheckForTests(testOnlyLoopback); }
    void TearDown() override {
        setConnectCheckForTests(nullptr);
        setProductsServiceUrlForTests(CStr());
    }
};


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
    std::string host = "127.0.0.1:" + std::to_string(server.port);
    EXPECT_EQ("GET " + server.url("/services/1.0/products.php") + " HTTP/1.0\r\nHost: " + host +
                  "\r\nConnection: close\r\n\r\n",
              server.received()[0]);
    ASSERT_EQ(1, r.entries.count);
    EXPECT_STREQ("20170101", static_cast<CProductEntry*>(r.entries.getAt(0))->releaseDate.text());
    EXPECT_STREQ("HTTP/1.1 200 OK", r.connection->headers->getAt(0).text());
}

TEST_F(WebRequest, DownloadsStreamIntoTheTargetFile) {
    std::string body(3 << 20, 'p');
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
    CTestHttpServer server({{"", CTestHttpAnswer::silent},
                            {"HTTP/1.1 200 OK\r\n\r\n", CTestHttpAnswer::endless},
                            {testHttpOk("one byte a second"), CTestHttpAnswer::trickle}},
                           20000);
    {
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(server.url("/silent").c_str());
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
        r.url = CStr(server.url("/endless").c_str());
        EXPECT_FALSE(r.execute());
        EXPECT_LE(r.connection->body->getSize(), int(CWebRequest::kMaxProductsBytes));
    }
    {
        CWebRequest r;
        ASSERT_TRUE(r.start());
        r.url = CStr(server.url("/slow").c_str());
        r.connection->receiveTimeoutMs = 5000;
        r.connection->deadlineMs = 1500;
        DWORD t0 = GetTickCount();
        EXPECT_FALSE(r.execute());
        EXPECT_LT(GetTickCount() - t0, 10000u);
    }
}

TEST_F(WebRequest, NoServerGivesNothing) {
    int port;
    {
        CTestHttpServer gone({}, 0);
        port = gone.port;
    }
    CWebRequest r;
    ASSERT_TRUE(r.start());
    r.url = CStr(("http://127.0.0.1:" + std::to_string(port) + "/x").c_str());
    r.productId = CStr("razidazo");
    r.date = CStr("20090101");
    EXPECT_FALSE(r.execute());
    EXPECT_EQ(0, r.entries.count);
    EXPECT_EQ(0, r.connection->headers->count());
    EXPECT_STREQ("connect failed", r.connection->error.text());
}
