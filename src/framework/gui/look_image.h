#pragma once
// An image of a look: the image file's bytes as loaded (saved with the
// look), and the picture decoded from them on first use.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/mem_stream.h"

class CCanvas;
class CPicture;

class CLookImage : public CBase {
public:
    CLookImage() {}
    ~CLookImage() override;
    CLookImage(const CLookImage&) = delete;
    CLookImage& operator=(const CLookImage&) = delete;

    // Deletes the decoded picture; width and height become 0.
    virtual void unload();
    // Takes the file's bytes; the name is the file name without extension.
    // A ".png" gets kind 1 and its size from a trial decode (0 x 0 when it
    // does not decode). False when the file could not be read.
    virtual bool loadFile(const CStr& path);
    void freeDecoded();
    // The decoded picture (kind 1 only), decoded once; none for other kinds.
    CPicture* picture();
    // Blends the picture onto the canvas at its local (0, 0). Windows only.
    void draw(CCanvas* canvas);

    // Tells this picture from any other, also one later made at the same
    // address; renewed when the image is unloaded.
    uint32_t serial = nextSerial();
    int32_t kind = 0;  // 1 = PNG
    int32_t width = 0;
    int32_t height = 0;
    CMemStream bytes;
    CPicture* decoded = nullptr;

private:
    static uint32_t nextSerial();
};
