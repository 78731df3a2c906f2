// Look files (".qvl"): a block stream of "img" blocks, then per element its
// named item records ("itemid2" ...) followed by the old fixed record
// ("itemid" and "itemdata"), which older programs read.
#include <cmath>
#include <cstring>

#include "framework/base/mem_stream.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/picture.h"

namespace {

constexpr int oldRecordWords = 128;

// The element's settings as the 128 words of the old record.
void packOldRecord(const CLookElement* e, int32_t w[oldRecordWords]) {
    std::memset(w, 0, sizeof(int32_t) * oldRecordWords);
    w[0] = e->mode;
    w[1] = e->cacheWidth;
    w[2] = e->cacheHeight;
    w[3] = e->shape;
    w[4] = e->frame;
    w[5] = e->frameColor;
    w[7] = e->fill;
    w[8] = e->texture;
    w[9] = e->fillColor;
    w[10] = e->fillColor2;
    w[11] = e->fillAlign;
    std::memcpy(&w[14], &e->effect, 4);
    w[17] = e->textColor;
    w[21] = e->symbolColor;
    w[35] = e->separator;
    w[36] = e->separatorColor;
    w[37] = e->separatorWidth;
    // Word 38 held the fill image's address: meaningless in a file.
}

// A glossy effect outside -1..1 (or not a number) would make no sense as a
// mix amount; take the built-in one instead of a nonsense value.
float saneEffect(float f) {
    if (!std::isfinite(f)) return 0.5f;
    return f < -1 ? -1 : (f > 1 ? 1 : f);
}

// The cache size an old record asks for. Elements register theirs at
// most 256 wide and high, the looks editor never changes them, so no file
// the program writes holds more; a damaged one cannot make each element's
// cache 64 MB.
constexpr int32_t maxStoredCacheSize = 256;
int32_t saneCacheSize(int32_t v) {
    return clampInt(v, 0, maxStoredCacheSize);
}

// An image's size as its block states it, but never beyond the picture its
// bytes decode to (0 x 0 for none), as a trial decode finds it when an
// image file is added: the caches of image fills take this size, and a
// block of a few bytes cannot claim 4096 x 4096. (The decoder makes no more
// pixels than the image's data can fill.)
void saneImageSize(CLookImage* img, int32_t width, int32_t height) {
    int32_t decodedWidth = 0, decodedHeight = 0;
    if (img->kind == 1) {
        img->bytes.seek(0, 0);
        CPicture trial(&img->bytes);
        if (trial.ok) {
            decodedWidth = trial.width;
            decodedHeight = trial.height;
        }
        img->bytes.seek(0, 0);
    }
    img->width = clampInt(width, 0, decodedWidth);
    img->height = clampInt(height, 0, decodedHeight);
}

void unpackOldRecord(const int32_t w[oldRecordWords], CLookElement* e) {
    e->mode = w[0];
    e->cacheWidth = saneCacheSize(w[1]);
    e->cacheHeight = saneCacheSize(w[2]);
    e->shape = w[3];
    e->frame = w[4];
    e->frameColor = colorFromStored(w[5]);
    e->fill = w[7];
    e->texture = w[8];
    e->fillColor = colorFromStored(w[9]);
    e->fillColor2 = colorFromStored(w[10]);
    e->fillAlign = w[11];
    float fx;
    std::memcpy(&fx, &w[14], 4);
    e->effect = saneEffect(fx);
    e->textColor = colorFromStored(w[17]);
    e->symbolColor = colorFromStored(w[21]);
    e->separator = w[35];
    e->separatorColor = colorFromStored(w[36]);
    e->separatorWidth = w[37];
}

void writeIntBlock(CStream* s, const char* key, int32_t v) {
    s->writeBlockHeader(key, 4);
    s->writeInt(v);
}

void writeColorBlock(CStream* s, const char* key, Color c) {
    writeIntBlock(s, key, colorToStored(c));
}

// Every item record that sets one int32 field, by key.
int32_t* intField(CLookElement* e, const CStr& key) {
    if (key == "itemmode") return &e->mode;
    if (key == "itemshape") return &e->shape;
    if (key == "itemframe") return &e->frame;
    if (key == "itemfill") return &e->fill;
    if (key == "itemfilltex") return &e->texture;
    if (key == "itemfillalign") return &e->fillAlign;
    if (key == "itemsep") return &e->separator;
    return nullptr;
}

Color* colorField(CLookElement* e, const CStr& key) {
    if (key == "itemframecol") return &e->frameColor;
    if (key == "itemfillcol") return &e->fillColor;
    if (key == "itemfillcol2") return &e->fillColor2;
    if (key == "itemtextcol") return &e->textColor;
    if (key == "itemsymbcol") return &e->symbolColor;
    if (key == "itemsepcol") return &e->separatorColor;
    return nullptr;
}

}  // namespace

void CLookElements::saveToStream(CStream* s) {
    CListNode* node = nullptr;
    while (void* item = images.next(node)) {
        CLookImage* img = static_cast<CLookImage*>(item);
        CStr name = img->getName();
        int32_t n = img->bytes.getSize();
        s->writeBlockHeader("img", name.length() + n + 20);
        s->writeString(name);
        s->writeInt(img->kind);
        s->writeInt(img->width);
        s->writeInt(img->height);
        s->writeInt(n);
        if (n > 0) s->write(img->bytes.buffer, n);
    }

    for (int i = 0; i < elementCount; i++) {
        CLookElement* e = elements[i];
        int32_t nameLength = (int32_t)std::strlen(e->name);
        s->writeBlockHeader("itemid2", nameLength + 4);
        s->writeString(e->name);
        if (e->mode != 0) writeIntBlock(s, "itemmode", e->mode);
        if (e->flags & lookHasShape) writeIntBlock(s, "itemshape", e->shape);
        if (e->flags & lookHasFrame) {
            writeIntBlock(s, "itemframe", e->frame);
            writeColorBlock(s, "itemframecol", e->frameColor);
        }
        if (e->flags & lookHasFill) {
            writeIntBlock(s, "itemfill", e->fill);
            writeIntBlock(s, "itemfilltex", e->texture);
            writeColorBlock(s, "itemfillcol", e->fillColor);
            writeColorBlock(s, "itemfillcol2", e->fillColor2);
            writeIntBlock(s, "itemfillalign", e->fillAlign);
            s->writeBlockHeader("itemfilleffect", 4);
            s->writeFloat(e->effect);
        }
        if (e->fill == lookFillImage) writeIntBlock(s, "itemfillImg", images.indexOf(e->fillImage));
        if (e->flags & lookHasText) writeColorBlock(s, "itemtextcol", e->textColor);
        if (e->flags & lookHasSymbol) writeColorBlock(s, "itemsymbcol", e->symbolColor);
        if (e->flags >= lookHasSeparator) {
            writeIntBlock(s, "itemsep", e->separator);
            writeColorBlock(s, "itemsepcol", e->separatorColor);
        }
        s->writeBlockHeader("itemid", nameLength + 4);
        s->writeString(e->name);
        int32_t words[oldRecordWords];
        packOldRecord(e, words);
        s->writeBlockHeader("itemdata", oldRecordWords * 4);
        for (int32_t w : words) s->writeInt(w);
    }
}

bool CLookElements::save(const CStr& file) {
    CMemStream s;
    saveToStream(&s);
    path = file;
    return s.saveToFile(file);
}

void CLookElements::loadFromStream(CStream* s) {
    CLookElement* current = nullptr;
    bool oldRecords = true;
    int32_t end = s->getSize();

    while (s->tell() < end) {
        CStr key = s->readString();
        int32_t n = s->readInt();
        if (key == "img") {
            CLookImage* img = new CLookImage;
            img->setName(s->readString());
            img->kind = s->readInt();
            const int32_t width = s->readInt();
            const int32_t height = s->readInt();
            int32_t count = s->readInt();
            int32_t left = end - s->tell();
            // A count beyond the file takes what is there.
            count = clampInt(count, 0, left > 0 ? left : 0);
            img->bytes.copyFrom(s, count);
            img->bytes.seek(0, 0);
            saneImageSize(img, width, height);
            images.add(img);
        } else if (key == "itemid2") {
            oldRecords = false;
            current = findStoredName(s->readString().text());
            if (current) current->copyFrom = nullptr;
        } else if (key == "itemid" && oldRecords) {
            current = findStoredName(s->readString().text());
        } else if (key == "itemdata" && oldRecords && current) {
            int32_t words[oldRecordWords];
            for (int32_t& w : words) w = s->readInt();
            unpackOldRecord(words, current);
            applyElement(current);
        } else if (current && intField(current, key)) {
            *intField(current, key) = s->readInt();
        } else if (current && colorField(current, key)) {
            *colorField(current, key) = colorFromStored(s->readInt());
        } else if (current && key == "itemfilleffect") {
            current->effect = saneEffect(s->readFloat());
        } else if (current && key == "itemfillImg") {
            int32_t index = s->readInt();
            current->fillImage = index >= 0 && index < images.count ? static_cast<CLookImage*>(images.getAt(index))
                                                                     : nullptr;
        } else {
            // A negative size would step back over bytes already read: damage.
            if (n < 0) break;
            s->seek(n, 1);
        }
    }
    applyAll();
}

bool CLookElements::load(const CStr& file) {
    CMemStream s;
    bool read = s.loadFromFile(file);
    reset();
    if (read) loadFromStream(&s);
    else applyAll();
    path = file;
    changed();
    return read;
}
