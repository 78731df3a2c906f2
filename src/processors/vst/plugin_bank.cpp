// GUI thread: the plug-in's bank and program images, written from and
// applied to the open plug-in.
//
// A file is applied only when it is an image of the plug-in's own layout
// (its magics) and whole; the counts the plug-in is given never exceed its
// own numbers of programs and parameters. Anything else leaves the plug-in
// as it was. The image's plug-in ID is compared only for an opaque bank of
// the older little-endian form; a regular image is never taken by a
// plug-in without an ID.
#include <cstring>
#include <vector>

#include "framework/base/stream.h"
#include "processors/vst/fx_bank.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"

namespace {

// effGetProgramName's text; plug-ins may write past the 24 characters the
// interface allows, so the buffer is generous.
constexpr int kNameBuffer = 256;

// Fills name, which must hold kNameBuffer bytes. Clearing it first leaves an empty name when the
// plug-in writes nothing, and the last byte is forced to zero so that a text filling the whole
// buffer still ends.
void currentProgramName(CVstPlugin* p, char* name) {
    std::memset(name, 0, kNameBuffer);
    p->dispatch(effGetProgramName, 0, 0, name);
    name[kNameBuffer - 1] = 0;
}

// Writes the program that is current in the plug-in: neither the name request nor getParameter
// names a program, so writeBank selects each one before calling this.
void writeRegularProgram(CVstPlugin* p, CStream* s) {
    AEffect* e = p->effect;
    writeFxHeader(s, fxRegularProgramMagic, e->uniqueID, e->numParams);
    char name[kNameBuffer];
    currentProgramName(p, name);
    writeFxName(s, name);
    // A plug-in without getParameter still gets numParams values, all 0.0, so the record is as
    // long as its header says.
    for (int32_t i = 0; i < e->numParams; ++i) s->writeFloatBE(e->getParameter ? e->getParameter(e, i) : 0.0f);
}

// Index 0 asks for the whole bank, 1 for the current program alone. The memory behind data stays
// the plug-in's; it is copied to the stream at once and not freed here.
void writeChunk(CVstPlugin* p, CStream* s, int index) {
    void* data = nullptr;
    const intptr_t size = p->dispatch(effGetChunk, index, 0, &data);
    // The length field has 32 bits. A size that is zero, negative or above 0x7FFFFFFF becomes 0,
    // and so does any size that comes without data, so the length written always agrees with the
    // bytes after it.
    const int32_t n = size > 0 && size <= 0x7FFFFFFF ? static_cast<int32_t>(size) : 0;
    s->writeIntBE(data ? n : 0);
    if (data && n > 0) s->write(data, n);
}

void applyParams(CVstPlugin* p, const CFxProgramImage& program) {
    AEffect* e = p->effect;
    // The smaller of the two counts: 10 stored values for 8 parameters set 8, while 5 stored
    // values set the first 5 and leave the other 3 as they are. A negative numParams counts as 0
    // before the cast, which would otherwise turn it into a huge number.
    const size_t n = program.params.size() < static_cast<size_t>(e->numParams > 0 ? e->numParams : 0)
                         ? program.params.size()
                         : static_cast<size_t>(e->numParams > 0 ? e->numParams : 0);
    if (!e->setParameter) return;
    for (size_t i = 0; i < n; ++i) e->setParameter(e, static_cast<int32_t>(i), program.params[i]);
}

// An empty chunk is not sent, so the plug-in keeps its state. The index has the same meaning as in
// writeChunk and must match the kind of image.
CFxResult handChunk(CVstPlugin* p, CFxImage& image, int index) {
    if (image.chunk.empty()) return fxEmpty;
    const intptr_t size = static_cast<intptr_t>(image.chunk.size());
    p->dispatch(effSetChunk, index, size, image.chunk.data());
    return fxApplied;
}

// The checks come before the first request to the plug-in, so a refused image changes nothing in
// it.
CFxResult applyBank(CVstPlugin* p, CFxImage& image, CFxResult parsed, bool bigEndian) {
    AEffect* e = p->effect;
    const bool opaque = (e->flags & effFlagsProgramChunks) != 0;
    if (!opaque && e->uniqueID == 0) return fxWrongId;
    // The older opaque bank is checked for its ID first, before its layout
    // or its chunk.
    if (opaque && !bigEndian && image.hasHeader && image.fxID != e->uniqueID) return fxWrongId;
    if (parsed != fxApplied && parsed != fxEmpty) return parsed;
    if (opaque) return parsed == fxEmpty ? fxEmpty : handChunk(p, image, 0);
    // With 128 programs in the image and 16 in the plug-in, 16 are applied; with 8 in the image,
    // programs 8 to 15 keep what they had.
    const int count = image.count < e->numPrograms ? image.count : e->numPrograms;
    for (int program = 0; program < count; ++program) {
        const CFxProgramImage& record = image.programs[static_cast<size_t>(program)];
        // The name and the parameters go to the current program, so the selection has to come
        // first.
        p->dispatch(effSetProgram, 0, program);
        // The record is const and dispatch takes a writable pointer, so the plug-in gets a local
        // copy.
        char name[kFxNameBytes + 1];
        std::memcpy(name, record.name, sizeof name);
        p->dispatch(effSetProgramName, 0, 0, name);
        applyParams(p, record);
    }
    // The plug-in is left on program 0, not on the one it had before. A caller that wants another
    // selects it afterwards, as loadState does with a stored program.
    p->dispatch(effSetProgram, 0, 0);
    return fxApplied;
}

}  // namespace

bool CVstPlugin::writeBank(CStream* s) {
    if (!isOpen || !s) return false;
    AEffect* e = effect;
    if (e->flags & effFlagsProgramChunks) {
        writeFxHeader(s, fxOpaqueBankMagic, e->uniqueID, e->numPrograms);
        const char reserved[128] = {};
        s->write(reserved, sizeof reserved);
        writeChunk(this, s, 0);
        return true;
    }
    // The loop below has to select each program to read it, so the plug-in's own choice is kept
    // here and put back at the end.
    const int current = pluginProgram();
    writeFxHeader(s, fxRegularBankMagic, e->uniqueID, e->numPrograms);
    const char reserved[128] = {};
    s->write(reserved, sizeof reserved);
    for (int32_t program = 0; program < e->numPrograms; ++program) {
        dispatch(effSetProgram, 0, program);
        writeRegularProgram(this, s);
    }
    dispatch(effSetProgram, 0, current);
    return true;
}

bool CVstPlugin::writeProgram(CStream* s) {
    if (!isOpen || !s) return false;
    AEffect* e = effect;
    if (!(e->flags & effFlagsProgramChunks)) {
        writeRegularProgram(this, s);
        return true;
    }
    // The count in a program's header is the number of parameters; a bank's header holds the
    // number of programs.
    writeFxHeader(s, fxOpaqueProgramMagic, e->uniqueID, e->numParams);
    writeFxName(s, nullptr);
    writeChunk(this, s, 1);
    return true;
}

CFxResult CVstPlugin::applyBankImage(CStream* s, bool bigEndian, int32_t* chunkSize) {
    if (!isOpen || !s) return fxBadFile;
    CFxImage image;
    const CFxResult parsed = parseFxBank(s, (effect->flags & effFlagsProgramChunks) != 0, bigEndian, &image);
    // Handed out even when parsing failed, because the message for fxChunkFailed names this size.
    if (chunkSize) *chunkSize = image.chunkSize;
    return applyBank(this, image, parsed, bigEndian);
}

// Unlike a bank, a program image changes only the current program. A missing ID is found before
// anything is read from the stream.
CFxResult CVstPlugin::applyProgramImage(CStream* s, int32_t* chunkSize) {
    if (!isOpen || !s) return fxBadFile;
    AEffect* e = effect;
    const bool opaque = (e->flags & effFlagsProgramChunks) != 0;
    if (!opaque && e->uniqueID == 0) return fxWrongId;
    CFxImage image;
    const CFxResult parsed = parseFxProgram(s, opaque, &image);
    if (chunkSize) *chunkSize = image.chunkSize;
    if (parsed != fxApplied && parsed != fxEmpty) return parsed;
    if (opaque) return parsed == fxEmpty ? fxEmpty : handChunk(this, image, 1);
    char name[kFxNameBytes + 1];
    std::memcpy(name, image.programs[0].name, sizeof name);
    dispatch(effSetProgramName, 0, pluginProgram(), name);
    applyParams(this, image.programs[0]);
    return fxApplied;
}

// Turns a result into the reader's return value and shows a message for the three failures listed.
// An image with an empty chunk (fxEmpty) counts as success and gives no message, though the
// plug-in was not changed.
bool CVstPlugin::reportImageResult(CFxResult result, int32_t chunkSize, const char* what) {
    switch (result) {
    case fxWrongId: vstMessage(CStr(), pathFileName(pluginPath) + CStr(" - Plugin id doesn't match id in file")); break;
    case fxChunkFailed:
        vstMessage(CStr(), CStr("Error opening chunk ") + intToStr(chunkSize) + CStr(" ") + pluginPath);
        break;
    case fxBadFile:
        vstMessage(CStr(), pathFileName(pluginPath) + CStr(" - The file is not a ") + CStr(what) +
                               CStr(" of this plugin"));
        break;
    default: break;
    }
    return result == fxApplied || result == fxEmpty;
}

bool CVstPlugin::readBank(CStream* s) {
    if (!isOpen) return false;
    int32_t size = 0;
    const CFxResult r = applyBankImage(s, true, &size);
    return reportImageResult(r, size, "bank");
}

// Differs from readBank only in the byte order handed to the parser, which also turns on the ID
// check for an opaque bank.
bool CVstPlugin::readBankOld(CStream* s) {
    if (!isOpen) return false;
    int32_t size = 0;
    const CFxResult r = applyBankImage(s, false, &size);
    return reportImageResult(r, size, "bank");
}

bool CVstPlugin::readProgram(CStream* s) {
    if (!isOpen) return false;
    int32_t size = 0;
    const CFxResult r = applyProgramImage(s, &size);
    return reportImageResult(r, size, "program");
}
