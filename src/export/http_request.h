#pragma once
// The text side of the program's HTTP client: what a GET request sends and
// where it goes. One GET per connection, the whole URL in the request line,
// only "Host" and "Connection: close".

#include "framework/base/str.h"

// The host of an "http://" URL: the text after the scheme up to the first
// "/" (a port included, "127.0.0.1:8080"); "" for any other URL, and for
// one whose host part is empty. Only plain http:// is ever fetched.
CStr hostFromUrl(const CStr& url);
// hostFromUrl(url) is not empty.
bool hasHttpHost(const CStr& url);
// The request's bytes: "GET " url " HTTP/1.0" CRLF "Host: " host CRLF
// "Connection: close" CRLF CRLF. HTTP/1.0, so that no server answers in
// chunks, which the reply reader refuses.
CStr httpRequestText(const CStr& host, const CStr& url);
// Every exchange goes to port 80, whatever a URL says: the package
// addresses come in a products list sent in the clear, and another port
// could reach any service of the machine or its network. The name of the
// host text "name" or "name:80"; false for any other port and for an
// empty name.
bool httpHostName(const CStr& host, CStr* name);
// The products query: the service URL, then "?productType=" and, with it,
// "&versionNumber=" when those are given.
CStr productsQueryUrl(const CStr& serviceUrl, const CStr& productType, const CStr& versionNumber);
