#pragma once
// The products service's reply: an XML list of the maker's downloadable
// products, read into entries newest first. Only entries with a package
// address and a release date later than the one asked for are kept.

#include "framework/base/list.h"
#include "framework/base/str.h"

class CStream;
class CXmlDoc;

class CProductEntry {
public:
    CStr url;  // "win-url"
    CStr productId;
    CStr version;
    CStr releaseDate;  // YYYYMMDD
    CStr signature;    // "signature": the package's Ed25519 signature, hex
    bool beta = false;
};

// What a products query asks for.
struct CProductQuery {
    CStr productId;  // "" lists every product except the program's own
    CStr date;       // entries must be later than this
    bool includeBeta = false;
};

// True when neither text is empty and a sorts before b byte by byte (for
// YYYYMMDD dates: a is the earlier date).
bool isDateLater(const CStr& a, const CStr& b);
// Replaces the entries (CProductEntry*, owned by the caller's list) by the
// reply's wanted products, newest first; entries of one date keep the
// reply's order. The document receives the parsed tree.
void parseProducts(CStream* reply, const CProductQuery& query, CXmlDoc* doc, CList* entries);
// Deletes the entries and empties the list.
void clearProductEntries(CList* entries);

// The program's own product id, never listed for an empty product id.
extern const char* const kProgramProductId;  // "razidazo"
