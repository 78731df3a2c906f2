#pragma once
// One request to the maker's web services: a products query (mode 1), whose
// reply is parsed into entries newest first, or a package download (mode
// 2), whose body is streamed into the target file. Plain GET (HTTP/1.0, so
// that no reply comes in chunks), one per connection, always to port 80: a
// URL that names another port is not fetched.
//
// Every exchange is bounded: a time-out for the name lookup and the
// connect, a time-out for each wait for data and a deadline for the whole
// exchange, a cap on the headers and on the body (1 MiB for a products
// list, 64 MiB for a package); only a complete status-200 reply counts.
// A cancel ends it within a tenth of a second, whatever it waits for.
//
// execute() runs the exchange on the calling thread and returns once it
// has ended: the callers (the GUI thread) show the wait cursor meanwhile.

#include <atomic>
#include <cstdint>

#include "export/products.h"
#include "framework/base/list.h"
#include "framework/base/str.h"
#include "framework/base/str_list.h"
#include "framework/base/thread.h"

class CMemStream;
class CXmlDoc;

class CHttpConnection {
public:
    CHttpConnection();
    ~CHttpConnection();
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    // One exchange with the host ("name", or "name:80") for the URL. The
    // body goes to sink when one is set, else to body. True when a whole
    // reply with status 200 was taken.
    bool get(const CStr& host, const CStr& url);

    bool connected = false;
    CStr host;
    int port = 80;
    // "WSAStartup failed", "socket init failed", "hostname failed",
    // "hostname timed out", "connect failed", "cancelled", or why a reply
    // was refused.
    CStr error;
    CMemStream* body;
    CStrList* headers;
    int64_t contentLength = -1;
    int status = 0;

    CStream* sink = nullptr;  // not owned
    int64_t maxBodyBytes = 1 << 20;
    int connectTimeoutMs = 10000;  // the name lookup, and then the connect
    int receiveTimeoutMs = 20000;  // a silent server
    int deadlineMs = 60000;        // a server that trickles

    // Set from any thread: the exchange ends at its next look (within
    // kCancelSliceMs), as failed, error "cancelled".
    const std::atomic<bool>* cancel = nullptr;

    static constexpr int kCancelSliceMs = 50;

private:
    bool cancelled() const { return cancel && cancel->load(); }
};

// Tests only: called before every connect with the host name, and the
// name to look up and the port (80) to change, so that a test reaches its
// own server; a false answer refuses the connection ("connect failed").
using CConnectRoute = bool (*)(const char* host, CStr* name, int* port);
void setConnectRouteForTests(CConnectRoute route);
// Tests only: every name lookup first sleeps this long, as a lookup that
// waits on a name server that does not answer.
void setLookupDelayForTests(int ms);

// The products service, "http://" + the maker's host +
// "/services/1.0/products.php"; tests may point it at their own server.
CStr productsServiceUrl();
void setProductsServiceUrlForTests(const CStr& url);

class CWebRequest : public CThread {
public:
    CWebRequest();
    ~CWebRequest() override;
    void run() override;

    // One exchange (see above). Mode 2 needs targetFile, which it creates or
    // truncates; a refused or cancelled download leaves it removed. True
    // when a whole reply was taken.
    bool execute();
    // From any thread: ends the running exchange as failed.
    void cancel() { cancelRequested = true; }
    // The last exchange was cancelled by cancel().
    bool wasCancelled() const { return cancelRequested.load(); }
    void parseProducts();
    void initXmlDoc();

    CStr targetFile;
    CStr productId;
    CStr date;
    CStr productType;
    CStr versionNumber;
    CList entries;  // of CProductEntry*, owned
    CHttpConnection* connection;
    CXmlDoc* document = nullptr;
    CStr url;
    std::atomic<int32_t> state{0};  // 0 idle, 1 running, 2 done
    int32_t mode = 1;
    bool includeBeta = false;

    int packageDeadlineMs = 600000;  // a download's whole exchange

    static constexpr int64_t kMaxProductsBytes = 1 << 20;
    static constexpr int64_t kMaxPackageBytes = 64 << 20;

private:
    bool exchange();
    std::atomic<bool> cancelRequested{false};
};
