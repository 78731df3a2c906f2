#pragma once
// VST 2 bank (FXB) and program (FXP) images: big-endian headers, then
// either the plug-in's opaque chunk or plain parameter lists.
//
//   bank:    'CcnK', byte size (0), 'FBCh' or 'FxBk', version 1, fxID,
//            fxVersion 1, number of programs, 128 reserved bytes, then
//            the chunk size and chunk ('FBCh') or the program records
//   program: 'CcnK', byte size (0), 'FPCh' or 'FxCk', version 1, fxID,
//            fxVersion 1, number of parameters, a 28-byte name, then the
//            chunk size and chunk ('FPCh') or the parameters as floats
//
// An older form of the bank holds the same fields little-endian. The
// parser takes an image only when its magics fit the layout asked for and
// every count and size fits the bytes that are there, so nothing is
// allocated beyond what the file holds.

#include <cstdint>
#include <vector>

class CStream;

constexpr int32_t fxChunkMagic = 0x43636E4B;         // 'CcnK'
constexpr int32_t fxOpaqueBankMagic = 0x46424368;    // 'FBCh'
constexpr int32_t fxRegularBankMagic = 0x4678426B;   // 'FxBk'
constexpr int32_t fxOpaqueProgramMagic = 0x46504368; // 'FPCh'
constexpr int32_t fxRegularProgramMagic = 0x4678436B;// 'FxCk'
constexpr int kFxBankHeaderBytes = 156;
constexpr int kFxProgramHeaderBytes = 56;
constexpr int kFxNameBytes = 28;

enum CFxResult {
    fxApplied = 0,
    fxEmpty,        // an opaque image whose chunk size is 0 or less: nothing to apply
    fxWrongId,      // another plug-in's older opaque bank, or a regular image for a plug-in without an ID
    fxBadFile,      // not an image of the expected layout, or cut short
    fxChunkFailed,  // the chunk is not all there
};

struct CFxProgramImage {
    char name[kFxNameBytes + 1] = {};
    std::vector<float> params;
};

struct CFxImage {
    bool hasHeader = false;  // the header's fields were there, whatever follows
    int32_t fxID = 0;
    int32_t count = 0;  // programs of a bank, parameters of a program
    int32_t chunkSize = 0;                 // opaque: as the image gives it
    std::vector<uint8_t> chunk;            // opaque
    std::vector<CFxProgramImage> programs;  // regular: the bank's records, or the one program
};

// The stream from its position; bigEndian false for the older bank form.
CFxResult parseFxBank(CStream* s, bool opaque, bool bigEndian, CFxImage* out);
CFxResult parseFxProgram(CStream* s, bool opaque, CFxImage* out);

// The header fields every image starts with.
void writeFxHeader(CStream* s, int32_t fxMagic, int32_t fxID, int32_t count);
// 28 bytes: the text cut at 27 characters, zero-padded.
void writeFxName(CStream* s, const char* name);
