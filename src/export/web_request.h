#pragma once
// One request to the maker's web services: a products query (mode 1), whose
// reply is parsed into entries newest first, or a package download (mode
// 2), whose body is streamed into the target file. Plain HTTP/1.1 GET, one
// per connection, port 80 unless the URL names another.
//
// Every exchange is bounded: a connect time-out, a time-out for each wait
// for data and a deadline for the whole exchange, a cap on the headers and
// on the body (1 MiB for a products list, 64 MiB for a package); only a
// complete status-200 reply counts.
//
// execute() runs the exchange on the request's own worker thread and waits
// for it, painting the caller's windows meanwhile (no input is handled, so
// nothing can start a second exchange).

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

    // One exchange with the host ("name" or "name:port") for the URL. The
    // body goes to sink when one is set, else to body. True when a whole
    // reply with status 200 was taken.
    bool get(const CStr& host, const CStr& url);

    bool connected = false;
    CStr host;
    int port = 80;
    CStr error;  // "WSAStartup failed", "socket init failed", "hostname failed", "connect failed", or why a reply was refused
    CMemStream* body;
    CStrList* headers;
    int64_t contentLength = -1;
    int status = 0;

    CStream* sink = nullptr;  // not owned
    int64_t maxBodyBytes = 1 << 20;
    int connectTimeoutMs = 10000;
    int receiveTimeoutMs = 20000;  // a silent server
    int deadlineMs = 60000;        // a server that trickles
};

// Tests only: called with the host name and port before every connect; a
// false answer refuses the connection ("connect failed").
using CConnectCheck = bool (*)(const char* host, int port);
void setConnectCheckForTests(CConnectCheck check);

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
    // truncates; a refused download leaves it removed. True when a whole
    // reply was taken.
    bool execute();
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
    std::atomic<bool> pending{false};
    std::atomic<bool> finished{false};
    bool result = false;
    void* doneEvent = nullptr;
};
