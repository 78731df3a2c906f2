// The web services' figures: a products reply of 5,000 products (about
// 1 MiB) parsed and sorted; a 64 MiB package fetched from a server on the
// loopback address into its file, then checked (SHA-256 and Ed25519) and
// extracted, with the process's peak memory before and after.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "export/package_signature.h"
#include "export/products.h"
#include "export/web_request.h"
#include "export/work_folder.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"

namespace {

double benchSeconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Committed private memory now.
double committedMiB() {
    // Zeroed first, so a failed query reads as 0 MiB rather than as stack garbage.
    PROCESS_MEMORY_COUNTERS c{};
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c.PagefileUsage / 1048576.0;
}

// Low byte first, the byte order of zip fields; bits above the low 16 are dropped. put32 sends the
// low half and then the high half through here, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void put16(std::string& s, uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A zip archive of one stored entry of n pseudo-random bytes (CRC computed
// by the same table zlib uses, through minizip's reader when extracted).
std::string storedZip(size_t n) {
    std::string data(n, '\0');
    // The fixed start value gives the same bytes on every run. The arithmetic wraps at 32 bits,
    // and the top byte is taken because the low bits of such a generator repeat with short
    // periods.
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        data[i] = char(x >> 24);
    }
    // The CRC-32 table for the bit-reversed polynomial: each entry is the remainder of one byte
    // value after eight shifts. The sum below starts at all ones and is inverted at the end, as
    // zip requires.
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ uint8_t(data[i])) & 0xff] ^ (crc >> 8);
    crc ^= 0xffffffffu;
    const std::string name = "razidazo/data.bin";
    std::string z;
    // The local header. Method 0 means stored, so the packed and the unpacked size are both n, and
    // the CRC has to be known before the header is written.
    put32(z, 0x04034b50);
    put16(z, 20);
    put16(z, 0);
    put16(z, 0);
    put32(z, 0);
    put32(z, crc);
    put32(z, uint32_t(n));
    put32(z, uint32_t(n));
    put16(z, uint32_t(name.size()));
    put16(z, 0);
    z += name + data;
    std::string central;
    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, crc);
    put32(central, uint32_t(n));
    put32(central, uint32_t(n));
    put16(central, uint32_t(name.size()));
    // Extra length, comment length, disk number and internal attributes, all zero.
    for (int i = 0; i < 4; ++i) put16(central, 0);
    put32(central, 0x20);
    // The local header's offset: 0, as it is the first thing in the archive.
    put32(central, 0);
    central += name;
    // Taken before the directory is appended, because the end record needs the offset where the
    // directory starts: 30 header bytes + 17 name bytes + n.
    uint32_t at = uint32_t(z.size());
    z += central;
    put32(z, 0x06054b50);
    put16(z, 0);
    put16(z, 0);
    put16(z, 1);
    put16(z, 1);
    put32(z, uint32_t(central.size()));
    put32(z, at);
    put16(z, 0);
    return z;
}

}  // namespace

int main() {
    // Products: 5,000 entries in about 1 MiB, dates in no order.
    std::string xml = "<?xml version=\"1.0\"?>\n<products>\n";
    // An entry is under 200 bytes, so 5,000 of them stay below the size limit and the count ends
    // the loop.
    for (int i = 0; xml.size() < 1000000 && i < 5000; ++i) {
        char date[16];
        // Days stop at 28, so every month is valid. Entry 1 gets 20170604, entry 2 20241107 and
        // entry 3 20110410, which leaves the sort real work.
        snprintf(date, sizeof date, "20%02d%02d%02d", 10 + (i * 7) % 20, 1 + (i * 5) % 12, 1 + (i * 3) % 28);
        xml += "<product>\n<id>p" + std::to_string(i) + "</id>\n<download>\n<final>\n<version>1." +
               std::to_string(i) + "</version>\n<releaseDate>" + date + "</releaseDate>\n<win-url>http://h.example/p" +
               std::to_string(i) + ".zip</win-url>\n</final>\n</download>\n</product>\n";
    }
    xml += "</products>\n";
    CMemStream reply;
    reply.write(xml.data(), int(xml.size()));
    std::vector<double> parseOnly, parseUnlogged;
    for (int round = 0; round < 5; ++round) {
        CXmlDoc doc;
        auto t0 = std::chrono::steady_clock::now();
        reply.seek(0, 0);
        doc.parse(&reply);
        parseOnly.push_back(benchSeconds(t0) * 1000);
    }
    for (int round = 0; round < 5; ++round) {
        CXmlDoc doc;
        doc.logTags = false;
        auto t0 = std::chrono::steady_clock::now();
        doc.parse(&reply);
        parseUnlogged.push_back(benchSeconds(t0) * 1000);
    }
    std::vector<double> times;
    int count = 0;
    for (int round = 0; round < 5; ++round) {
        CXmlDoc doc;
        CList entries;
        CProductQuery q;
        // Earlier than every generated date, since the years start at 2010.
        q.date = CStr("20000101");
        auto t0 = std::chrono::steady_clock::now();
        parseProducts(&reply, q, &doc, &entries);
        // The clock stops before the entries are cleared, so freeing them is not counted.
        times.push_back(benchSeconds(t0) * 1000);
        count = entries.count;
        clearProductEntries(&entries);
    }
    std::sort(parseOnly.begin(), parseOnly.end());
    std::sort(parseUnlogged.begin(), parseUnlogged.end());
    std::sort(times.begin(), times.end());
    // The reader runs first: its rounds also grow the heap that the
    // parser's rounds then reuse.
    printf("products: the XML reader alone %.1f ms with a log line per tag (median of 5, the heap still growing), "
           "%.1f ms without\n",
           parseOnly[2], parseUnlogged[2]);
    printf("products: %d entries from %.2f MiB parsed and sorted in %.1f ms (median of 5)\n", count,
           xml.size() / 1048576.0, times[2]);

    // The package: 64 MiB on the wire.
    const std::string package = storedZip((64u << 20) - 200);
    std::string header = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n";
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Port 0 lets the system choose a free one; getsockname then writes it back into this struct,
    // from which the request's URL takes it.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Listening starts before the server thread does, so a client that connects before accept is
    // reached waits in the queue.
    listen(listener, 1);
    int len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::thread server([&] {
        SOCKET c = accept(listener, nullptr, nullptr);
        char buf[4096];
        // The request's text is not looked at: whatever is asked for, the package is the answer.
        recv(c, buf, sizeof buf, 0);
        send(c, header.data(), int(header.size()), 0);
        for (size_t at = 0; at < package.size();) {
            // send may take fewer bytes than offered, so the position moves by what it returned.
            int n = send(c, package.data() + at, int(std::min<size_t>(1 << 20, package.size() - at)), 0);
            if (n <= 0) break;
            at += size_t(n);
        }
        // Ends the sending side only, then reads until the client closes. Closing at once with
        // unread data could reset the connection and cost the client the tail of the package.
        shutdown(c, SD_SEND);
        char drain[256];
        while (recv(c, drain, sizeof drain, 0) > 0) {
        }
        closesocket(c);
    });
    // The largest commit while the package is fetched, checked and unpacked.
    double before = committedMiB();
    std::atomic<bool> sampling{true};
    std::atomic<double> most{before};
    std::thread sampler([&] {
        // Only this thread writes the maximum, so a plain compare and store is enough. A peak
        // shorter than the 2 ms pause can be missed.
        while (sampling) {
            double now = committedMiB();
            if (now > most) most = now;
            Sleep(2);
        }
    });
    CStr work = makeWorkFolder(tempFolder(), CStr("bench"));
    CWebRequest request;
    request.start();
    request.mode = 2;
    request.url = CStr(("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/p.zip").c_str());
    request.targetFile = work + CStr("p.zip");
    auto t0 = std::chrono::steady_clock::now();
    bool ok = request.execute();
    double download = benchSeconds(t0);
    server.join();
    closesocket(listener);
    // Signed with a key of the benchmark's own, accepted through the seam.
    uint8_t seed[32] = {9}, pk[kPublicKeyBytes], digest[kSha256Bytes];
    sha256OfFile(request.targetFile, digest);
    // Signing also fills pk, so it has to come before the key is set, and both before the check.
    // The check is given the same name and date that were signed.
    CStr sig = signPackageMessage(packageMessage(CStr("razidazo"), CStr("20170101"), digest), seed, pk);
    setPackageKeyForTests(pk);
    t0 = std::chrono::steady_clock::now();
    CPackageCheck check = checkPackageFile(request.targetFile, CStr("razidazo"), CStr("20170101"), sig, CStr("20160510"));
    double checked = benchSeconds(t0);
    t0 = std::chrono::steady_clock::now();
    int32_t unpacked = extractZipArchive(request.targetFile, work + CStr("razidazo\\"), int64_t(256) << 20, nullptr);
    double extracted = benchSeconds(t0);
    // Stopped only after the extraction, so that all three steps are sampled; the join makes the
    // maximum final before it is printed.
    sampling = false;
    sampler.join();
    // Sizes are in MiB (1048576 bytes) but the rate is in MB (1e6 bytes): 67.1 MB in 0.5 s prints
    // as 134 MB/s.
    printf("package: %.1f MiB downloaded %s in %.2f s (%.0f MB/s)\n", package.size() / 1048576.0,
           ok ? "whole" : "REFUSED", download, package.size() / 1e6 / download);
    printf("package: checked %s in %.2f s, extracted %s in %.2f s; check and extract %.2f s\n",
           check == kPackageOk ? "ok" : "FAILED", checked, unpacked == kZipOk ? "ok" : "FAILED", extracted,
           checked + extracted);
    printf("memory: commit grew by at most %.1f MiB while the %.1f MiB package was fetched, checked and extracted\n",
           most - before, package.size() / 1048576.0);
    removeFolderTree(work);
    WSACleanup();
    return 0;
}
