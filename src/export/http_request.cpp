#include "export/http_request.h"

#include <cstring>

namespace {
const char kHttpScheme[] = "http://";
}

namespace {

// Where the host of an http:// URL starts and its length; none for any
// other URL.
const char* hostPart(const CStr& url, int* length) {
    // The scheme must start the URL: "ftp://x/?http://y" names no http host.
    *length = 0;
    if (std::strncmp(url.text(), kHttpScheme, sizeof(kHttpScheme) - 1) != 0) return nullptr;
    const char* rest = url.text() + sizeof(kHttpScheme) - 1;
    const char* slash = std::strchr(rest, '/');
    *length = slash ? int(slash - rest) : int(std::strlen(rest));
    return rest;
}

}  // namespace

CStr hostFromUrl(const CStr& url) {
    int n = 0;
    const char* host = hostPart(url, &n);
    return host ? CStr(host).mid(0, n) : CStr();
}

bool hasHttpHost(const CStr& url) {
    int n = 0;
    return hostPart(url, &n) && n > 0;
}

CStr httpRequestText(const CStr& host, const CStr& url) {
    return CStr("GET ") + url + CStr(" HTTP/1.0\r\nHost: ") + host + CStr("\r\nConnection: close\r\n\r\n");
}

bool httpHostName(const CStr& host, CStr* name) {
    const char* t = host.text();
    const char* colon = std::strchr(t, ':');
    // Everything from the first colon on is compared: "a:80" passes, while "a:8080" and "a:80:1"
    // do not.
    if (colon && std::strcmp(colon, ":80") != 0) return false;
    *name = colon ? host.mid(0, int(colon - t)) : host;
    return !name->isEmpty();
}

CStr productsQueryUrl(const CStr& serviceUrl, const CStr& productType, const CStr& versionNumber) {
    CStr url = serviceUrl;
    if (!productType.isEmpty()) {
        url = url + CStr("?productType=") + productType;
        if (!versionNumber.isEmpty()) url = url + CStr("&versionNumber=") + versionNumber;
    }
    return url;
}
