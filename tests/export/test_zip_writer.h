/*
 * Builds whole zip archives in memory and writes byte strings to disk. For each entry a local
 * header, name and data are appended to one string while the matching central record, with the
 * offset of that local header, goes to a second; the two are then joined and closed with the end
 * record. Numbers are written low byte first, as the format requires. A damaged checksum or a
 * false size goes into both headers alike, so the two never disagree with each other.
 */
#pragma once
// Zip archives written by the tests: stored or deflated entries with the
// names, hosts and attributes a test needs, and faults on request.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Tests fill the fields by position, so their order matters: {"bad.dll", "b", true, 0x14, 0x20,
// true} reaches badCrc as the sixth value.
struct CTestZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    uint16_t madeBy = 0x0014;  // MS-DOS host, version 2.0
    uint32_t external = 0x20;  // archive
    bool badCrc = false;
    int64_t claimedSize = -1;  // the size the headers give; -1 the real one
};

inline void testZipPut16(std::string& s, uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
inline void testZipPut32(std::string& s, uint32_t v) {
    testZipPut16(s, v & 0xffff);
    testZipPut16(s, v >> 16);
}

inline std::string testZipDeflate(const std::string& in) {
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, which is
    // what method 8 in a zip holds.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The output has room for the worst case, so a single call with Z_FINISH completes the stream;
    // the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, uLong(in.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string testZipBytes(const std::vector<CTestZipEntry>& entries) {
    std::string body, central;
    for (const CTestZipEntry& e : entries) {
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        // XOR with a value other than zero is sure to change the checksum, while the data stays
        // intact.
        if (e.badCrc) crc ^= 0x5a5a5a5a;
        std::string packed = e.deflate ? testZipDeflate(e.data) : e.data;
        uint32_t size = e.claimedSize >= 0 ? uint32_t(e.claimedSize) : uint32_t(e.data.size());
        // Taken before the entry is appended, so it points at the start of its local header.
        uint32_t offset = uint32_t(body.size());
        std::string local;
        testZipPut32(local, 0x04034b50);
        testZipPut16(local, 20);
        testZipPut16(local, 0);
        testZipPut16(local, e.deflate ? 8 : 0);
        testZipPut32(local, 0);
        testZipPut32(local, crc);
        testZipPut32(local, uint32_t(packed.size()));
        testZipPut32(local, size);
        testZipPut16(local, uint32_t(e.name.size()));
        testZipPut16(local, 0);
        body += local + e.name + packed;
        testZipPut32(central, 0x02014b50);
        testZipPut16(central, e.madeBy);
        testZipPut16(central, 20);
        testZipPut16(central, 0);
        testZipPut16(central, e.deflate ? 8 : 0);
        testZipPut32(central, 0);
        testZipPut32(central, crc);
        testZipPut32(central, uint32_t(packed.size()));
        testZipPut32(central, size);
        testZipPut16(central, uint32_t(e.name.size()));
        testZipPut16(central, 0);
        testZipPut16(central, 0);
        testZipPut16(central, 0);
        testZipPut16(central, 0);
        testZipPut32(central, e.external);
        testZipPut32(central, offset);
        central += e.name;
    }
    std::string end;
    testZipPut32(end, 0x06054b50);
    testZipPut16(end, 0);
    testZipPut16(end, 0);
    testZipPut16(end, uint32_t(entries.size()));
    testZipPut16(end, uint32_t(entries.size()));
    testZipPut32(end, uint32_t(central.size()));
    // The central directory follows the entries directly, so its offset is the length of the body.
    testZipPut32(end, uint32_t(body.size()));
    testZipPut16(end, 0);
    return body + central + end;
}

inline bool testZipWrite(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts too, as buffered
    // bytes may only be written then.
    return fclose(f) == 0 && ok;
}
