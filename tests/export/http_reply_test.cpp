// The HTTP request text, the host of a URL and the reply splitter.
#include <gtest/gtest.h>

#include "export/http_reply.h"
#include "export/http_request.h"
#include "framework/base/mem_stream.h"

namespace {

// What one run of the splitter left behind; taken is true only if every piece was accepted and the
// end was too. A contentLength of -1 means that no length was announced.
struct CSplitReply {
    std::vector<std::string> headers;
    std::string body;
    int64_t contentLength = -1;
    bool taken = false;
};

// Feeds the reply in pieces cut at the given offsets.
CSplitReply splitHttpReply(const std::string& reply, std::vector<size_t> cuts, int64_t cap = 1 << 20) {
    CMemStream body;
    CHttpReply r(&body, cap);
    size_t from = 0;
    // The end of the reply is the last cut, so an empty list feeds it whole, and {3} on ten bytes
    // feeds 3 and then 7. Cuts must be in ascending order, as each piece starts where the previous
    // one stopped; two equal cuts give an empty piece.
    cuts.push_back(reply.size());
    bool going = true;
    for (size_t cut : cuts) {
        // After a refusal nothing more is fed, as a caller would stop reading the connection.
        if (going && cut >= from)
            going = r.feed(reinterpret_cast<const uint8_t*>(reply.data()) + from, int(cut - from));
        from = cut;
    }
    CSplitReply out;
    // finish is asked only if no piece was refused; it decides whether the reply may end here.
    out.taken = going && r.finish();
    for (int i = 0; i < r.headers.count(); ++i) out.headers.push_back(r.headers.getAt(i).text());
    out.body.assign(reinterpret_cast<const char*>(body.buffer), size_t(body.getSize()));
    out.contentLength = r.contentLength;
    return out;
}

}  // namespace

// The request line carries the whole URL, not just its path, and the empty line at the end closes
// the headers. With "Connection: close" the server ends the connection after its reply.
TEST(HttpRequest, RequestTextIsExact) {
    CStr url("http://services.tonavoq.example/services/1.0/products.php");
    CStr host = hostFromUrl(url);
    EXPECT_STREQ("services.tonavoq.example", host.text());
    EXPECT_STREQ(
        "GET http://services.tonavoq.example/services/1.0/products.php HTTP/1.0\r\n"
        "Host: services.tonavoq.example\r\n"
        "Connection: close\r\n"
        "\r\n",
        httpRequestText(host, url).text());
}

TEST(HttpRequest, HostFromUrlTable) {
    struct {
        const char* url;
        const char* host;
    } cases[] = {
        {"http://h.example/a/b", "h.example"},
        {"http://h.example", "h.example"},
        {"http://127.0.0.1:8080/x", "127.0.0.1:8080"},
        {"http:///path", ""},
        {"https://h.example/a", ""},
        {"ftp://x/?http://y/", ""},
        {"h.example/a", ""},
        {"", ""},
        {"http://", ""},
    };
    for (auto& c : cases) {
        EXPECT_STREQ(c.host, hostFromUrl(CStr(c.url)).text()) << c.url;
        // hasHttpHost must agree with the table: true exactly where the host is not empty.
        EXPECT_EQ(*c.host != 0, hasHttpHost(CStr(c.url))) << c.url;
    }
}

// Port 80 only: a host text naming any other port gives no name.
TEST(HttpRequest, OnlyPort80HasAHostName) {
    CStr name;
    EXPECT_TRUE(httpHostName(CStr("h.example"), &name));
    EXPECT_STREQ("h.example", name.text());
    EXPECT_TRUE(httpHostName(CStr("127.0.0.1:80"), &name));
    EXPECT_STREQ("127.0.0.1", name.text());
    // The port is compared strictly: "080" is refused although its number is 80, and so are an
    // empty port, an empty host and a second colon.
    for (const char* bad : {"", "h:", ":80", "h:0", "h:8080", "h:443", "h:080", "h:80:80", "h:8x"})
        EXPECT_FALSE(httpHostName(CStr(bad), &name)) << bad;
}

// The version is added only together with a product type: without a type the URL comes back
// unchanged, even though "2" is given. With a type and no version, the version key is left out.
TEST(HttpRequest, ProductsQueryKeys) {
    CStr svc("http://h/services/1.0/products.php");
    EXPECT_STREQ(svc.text(), productsQueryUrl(svc, CStr(), CStr("2")).text());
    EXPECT_STREQ("http://h/services/1.0/products.php?productType=a&versionNumber=2",
                 productsQueryUrl(svc, CStr("a"), CStr("2")).text());
    EXPECT_STREQ("http://h/services/1.0/products.php?productType=a", productsQueryUrl(svc, CStr("a"), CStr()).text());
}

TEST(HttpReply, SameResultWhereverThePiecesAreCut) {
    // The body holds a line end of its own, which must not be taken for a header line once the
    // empty line has passed. Its length is 5 + 2 + 4 = 11.
    const std::string reply =
        "HTTP/1.1 200 OK\r\nServer: t\r\nContent-Length: 11\r\n\r\nhello\r\nbody";
    CSplitReply whole = splitHttpReply(reply, {});
    ASSERT_TRUE(whole.taken);
    EXPECT_EQ((std::vector<std::string>{"HTTP/1.1 200 OK", "Server: t", "Content-Length: 11"}), whole.headers);
    EXPECT_EQ("hello\r\nbody", whole.body);
    EXPECT_EQ(11, whole.contentLength);
    // Runs from 0 to the full size, so the first or the last piece is empty at the ends. Cuts also
    // fall between a "\r" and its "\n" and inside the empty line.
    for (size_t a = 0; a <= reply.size(); ++a) {
        CSplitReply one = splitHttpReply(reply, {a});
        EXPECT_TRUE(one.taken) << a;
        EXPECT_EQ(whole.headers, one.headers) << a;
        EXPECT_EQ(whole.body, one.body) << a;
        // Starts at a itself, which makes the middle piece empty, then moves on by 7 bytes.
        for (size_t b = a; b <= reply.size(); b += 7) {
            CSplitReply two = splitHttpReply(reply, {a, b});
            EXPECT_EQ(whole.headers, two.headers) << a << "," << b;
            EXPECT_EQ(whole.body, two.body) << a << "," << b;
        }
    }
    // One byte a piece: every cut at once.
    std::vector<size_t> all;
    for (size_t i = 1; i < reply.size(); ++i) all.push_back(i);
    CSplitReply bytes = splitHttpReply(reply, all);
    EXPECT_EQ(whole.headers, bytes.headers);
    EXPECT_EQ(whole.body, bytes.body);
}

// The header's name matches in any case and the blank after the colon may be missing, but the
// whole name must match: "X-Content-Length: 5" announces nothing. Without a length the body is
// whatever arrives until the end.
TEST(HttpReply, ContentLengthForms) {
    std::string body(1234, 'x');
    CSplitReply exact = splitHttpReply("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n" + body, {});
    EXPECT_TRUE(exact.taken);
    EXPECT_EQ(1234, exact.contentLength);
    EXPECT_EQ(body, exact.body);
    CSplitReply lower = splitHttpReply("HTTP/1.0 200 OK\r\ncontent-length:1234\r\n\r\n" + body, {});
    EXPECT_TRUE(lower.taken);
    EXPECT_EQ(1234, lower.contentLength);
    CSplitReply none = splitHttpReply("HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\n\r\n" + body, {});
    EXPECT_TRUE(none.taken);
    EXPECT_EQ(-1, none.contentLength);
    EXPECT_EQ(body, none.body);
    // A dropped connection is no download.
    CSplitReply shortBody = splitHttpReply("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n" + body.substr(0, 1000), {});
    EXPECT_FALSE(shortBody.taken);
}

TEST(HttpReply, HeadersOnlyGiveAnEmptyBody) {
    CSplitReply r = splitHttpReply("HTTP/1.1 200 OK\r\nA: b\r\n\r\n", {});
    EXPECT_TRUE(r.taken);
    // The status line is counted as the first header, so one real header gives 2.
    EXPECT_EQ(2u, r.headers.size());
    EXPECT_EQ("", r.body);
}

// Each reply must be refused, and even then the body stream may hold no more than the cap. With a
// cap of 100, 101 bytes are refused whether they arrive or are only announced.
TEST(HttpReply, RefusedReplies) {
    struct {
        std::string reply;
        int64_t cap;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnot", 100},  // an error page is no package
        {"HTTP/1.1 302 Found\r\nLocation: http://x/\r\n\r\n", 100},
        {"<html>hello</html>", 100},                                      // no HTTP at all
        {"HTTP/1.1 200 OK\r\nContent-Type: x", 100},                      // cut inside the headers
        {"HTTP/1.1 200 OK\r\n\r\n" + std::string(101, 'x'), 100},         // past the cap
        {"HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", 100},          // announces more than the cap
        {"HTTP/1.1 200 OK\r\n" + std::string(70000, 'h') + "\r\n\r\n", 100},  // endless headers
    };
    for (auto& c : cases) {
        CSplitReply r = splitHttpReply(c.reply, {}, c.cap);
        EXPECT_FALSE(r.taken) << c.reply.substr(0, 40);
        EXPECT_LE(r.body.size(), size_t(c.cap));
    }
    // A 404's body never reaches the body stream.
    CSplitReply r404 = splitHttpReply("HTTP/1.1 404 Not Found\r\n\r\nnot", {});
    EXPECT_EQ("", r404.body);
}

// A reply whose end is in doubt is no reply: a body past its length, two
// lengths that disagree, a length that is no number, a chunked body; at
// every cut of the pieces, and nothing past the announced length reaches
// the body stream.
TEST(HttpReply, FramingInDoubtIsRefused) {
    // Each reply comes with the error text it must leave, so a refusal for a different reason
    // fails the test as well.
    struct {
        std::string reply;
        const char* error;
    } refused[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello, and more", "body longer than its Content-Length"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello!", "body longer than its Content-Length"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", "two different Content-Length values"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\ncontent-length:5\r\n\r\nhello", "two different Content-Length values"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nhello", "bad Content-Length"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", "bad Content-Length"},
        {"HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nhello", "bad Content-Length"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "chunked or coded reply not supported"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\ntransfer-encoding: gzip, chunked\r\n\r\nhello",
         "chunked or coded reply not supported"},
    };
    for (auto& c : refused) {
        // Cuts at 0 and at the full size are included, so the reply also arrives in one piece,
        // with an empty one before or after it.
        for (size_t cut = 0; cut <= c.reply.size(); ++cut) {
            CMemStream body;
            CHttpReply r(&body, 1 << 20);
            bool going = r.feed(reinterpret_cast<const uint8_t*>(c.reply.data()), int(cut));
            // The second piece is fed only if the first was accepted; otherwise the error must
            // already be there from the first.
            if (going) going = r.feed(reinterpret_cast<const uint8_t*>(c.reply.data()) + cut, int(c.reply.size() - cut));
            EXPECT_FALSE(going && r.finish()) << c.reply << " cut at " << cut;
            EXPECT_STREQ(c.error, r.error.text()) << c.reply << " cut at " << cut;
            // Checked only where a length was understood. For "hello, and more" with length 5, at
            // most "hello" may be in the stream, even if the surplus came in the same piece.
            if (r.contentLength >= 0) EXPECT_LE(body.getSize(), r.contentLength) << c.reply;
        }
    }
    // The same length twice says one thing: taken.
    CSplitReply twice = splitHttpReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length:5\r\n\r\nhello", {});
    EXPECT_TRUE(twice.taken);
    EXPECT_EQ("hello", twice.body);
}
