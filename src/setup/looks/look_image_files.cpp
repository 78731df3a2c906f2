/*
 * Takes PNG files in as look images and swaps or removes images that elements still point to.
 * loadLookImageFile checks the extension, then the header, then lets the image load itself, and
 * hands the new object to its caller. Deleting and replacing both go through repointLookImage
 * before the old image is freed, because elements hold plain pointers to it.
 */
#include "setup/looks/look_image_files.h"

#include <cstring>

#include "framework/base/mem_stream.h"
#include "framework/gui/look_elements.h"

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

}  // namespace

bool pngHeaderSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes reach through the height: 8 of signature, 4 of chunk length, 4 of "IHDR", then 4
    // each of width and height.
    if (!data || size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    // Sizes above the signed range are clamped: 0x80000000 becomes 0x7FFFFFFF instead of a
    // negative number.
    const uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    *width = w > 0x7FFFFFFFu ? 0x7FFFFFFF : (int32_t)w;
    *height = h > 0x7FFFFFFFu ? 0x7FFFFFFF : (int32_t)h;
    return true;
}

CLookImage* loadLookImageFile(const CStr& path, CStr* error) {
    CStr unused;
    CStr& message = error ? *error : unused;
    if (pathExt(path).lower() != ".png") {
        message = CStr("Not a PNG file: ") + path;
        return nullptr;
    }
    CMemStream bytes;
    int32_t w = 0, h = 0;
    if (!bytes.loadFromFile(path) || !pngHeaderSize(bytes.buffer, bytes.getSize(), &w, &h)) {
        message = CStr("Could not read the image ") + path;
        return nullptr;
    }
    CLookImage* image = new CLookImage;
    if (!image->loadFile(path)) {
        delete image;
        message = CStr("Could not read the image ") + path;
        return nullptr;
    }
    image->setName(image->getName().lower());
    return image;
}

void repointLookImage(CLookElements* look, CLookImage* from, CLookImage* to) {
    if (!look || !from) return;
    for (int i = 0; i < look->elementCount; ++i) {
        CLookElement* e = look->elements[i];
        if (e->fillImage != from) continue;
        // setFillImage ends a copy link; the element keeps following nobody
        // else's image either way.
        CLookElement* copies = e->copyFrom;
        e->setFillImage(to);
        e->copyFrom = copies;
    }
}

void deleteLookImage(CLookElements* look, CLookImage* image) {
    if (!look || !image || look->images.indexOf(image) < 0) return;
    repointLookImage(look, image, nullptr);
    look->images.remove(image);
    delete image;
}

void replaceLookImage(CLookElements* look, CLookImage* old, CLookImage* replacement) {
    if (!look || !old || !replacement) return;
    // When the old image is not in the list nothing happens, and the replacement still belongs to
    // the caller.
    if (look->images.indexOf(old) < 0) return;
    repointLookImage(look, old, replacement);
    look->images.replace(old, replacement);
    delete old;
}
