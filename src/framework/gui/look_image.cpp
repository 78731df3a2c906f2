/*
 * Keeps an image file's bytes and decodes a picture from them on first request, caching it until
 * it is freed. Loading unloads first, so the serial changes and the old picture is gone before new
 * bytes arrive.
 */
#include "framework/gui/look_image.h"

#include <atomic>

#include "framework/gui/picture.h"

CLookImage::~CLookImage() {
    delete decoded;
}

uint32_t CLookImage::nextSerial() {
    static std::atomic<uint32_t> last{0};
    return ++last;
}

void CLookImage::unload() {
    serial = nextSerial();
    freeDecoded();
    width = height = 0;
}

void CLookImage::freeDecoded() {
    delete decoded;
    decoded = nullptr;
}

bool CLookImage::loadFile(const CStr& path) {
    unload();
    bytes.setSize(0);
    setName(pathChangeExt(pathFileName(path), ""));
    if (!bytes.loadFromFile(path)) return false;
    bytes.seek(0, 0);
    if (pathExt(path).lower() == ".png") {
        kind = 1;
        CPicture trial(&bytes);
        width = trial.width;
        height = trial.height;
        bytes.seek(0, 0);
    }
    return true;
}

CPicture* CLookImage::picture() {
    if (kind != 1) return nullptr;
    if (!decoded) {
        // Decoding starts at the stream's position, hence the rewind before it; the one after it
        // leaves the bytes at their start.
        bytes.seek(0, 0);
        decoded = new CPicture(&bytes);
        bytes.seek(0, 0);
    }
    return decoded;
}
