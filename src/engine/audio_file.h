#pragma once
// An audio file of the program: a WAV or AIFF file read whole into memory or
// streamed from disk through two 64 KB read-ahead buffers, read with
// re-pitch, time stretch and reverse, with a peak overview (one minimum and
// one maximum byte per 128 frames and channel); the same object writes
// takes, renders and freezes through two 64 KB write buffers.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "audio_byte_source.h"
#include "peak_bytes.h"
#include "framework/base/file_stream.h"
#include "framework/base/base_object.h"
#include "framework/base/str.h"

class CTimeStretch;

enum CAudioStreamState : int32_t {
    kStreamIdle = 0,
    kStreamRequested = 1,  // the stream thread reads it at requestAt
    kStreamReading = 3,
    kStreamReady = 4,
    kStreamFull = 6,  // written frames waiting for the disk
};

const int kStreamBufferBytes = 65536;

struct CAudioStreamBuffer {
    // Hands the buffer between the audio thread and the stream or record
    // thread without a lock: the other fields belong to whoever moved it last.
    std::atomic<int32_t> state{kStreamIdle};
    int64_t start = 0;      // byte offset of buffer[0], counted from dataOffset
    int32_t count = 0;      // bytes held
    int64_t requestAt = 0;  // byte offset a request asks for
    int32_t fill = 0;       // bytes filled while writing
    uint32_t sequence = 0;  // order in which written buffers became full
    uint8_t* buffer = nullptr;
};

// mode 0 or 1: interpolated read; 2: time stretch.
struct CAudioReadRequest {
    int32_t mode = 0;
    int32_t count = 0;              // frames to produce
    float* left = nullptr;
    float* right = nullptr;
    double position = 0;            // source frame of the first output frame
    float ratio = 1;                // stretch ratio (mode 2)
    float step = 1;                 // source frames per output frame; the pitch factor in mode 2
    // Interleaved work frames: CAudioFile::scratchFloats(count, step), in
    // mode 2 scratchFloats(stretch->inputFrames, 1).
    float* scratch = nullptr;
    int32_t reverse = 0;
    int32_t* counter = nullptr;     // the voice's source-frame counter (mode 2)
    int32_t unused = 0;
    int32_t regionStart = 0;
    int32_t regionLength = 0;
    CTimeStretch* stretch = nullptr;
};

// One step of a waveform drawing, in pixels: a vertical line at x or a
// filled rectangle [x0, x1) x [y0, y1), and the "..." of an overview not yet built.
class CWaveSink {
public:
    virtual ~CWaveSink() {}
    virtual void line(int x0, int y0, int x1, int y1) = 0;
    virtual void fillRect(int x0, int y0, int x1, int y1) = 0;
    virtual void text(int x0, int y0, int x1, int y1, const char* text) = 0;
};

class CAudioFile : public CBase {
public:
    CAudioFile();
    ~CAudioFile() override;
    CAudioFile(const CAudioFile&) = delete;
    CAudioFile& operator=(const CAudioFile&) = delete;

    // Reading.
    virtual bool open(CStr filePath);
    // Memory mode from bytes already in memory (the whole file).
    bool openFromMemory(const void* bytes, int64_t size);
    void close();
    void allocStreamBuffers();
    void read(CAudioReadRequest r);
    void readRaw(float* out, int startFrame, int count, double step);
    // The stored bytes of frames [from, from + n) in the encoding read()
    // decodes (bits, channels, bigEndian); what the file lacks reads as 0.
    // Streamed files are read on the read handle: a reader of the caller's
    // own, never one that voices play from.
    void readFrameBytes(int64_t from, int32_t n, uint8_t* out);
    void readStreamChunk(CFileStream* handle, CAudioStreamBuffer& b, int64_t byteOffset);
    // The stream thread's pass: reads every requested buffer on streamFile.
    bool serviceStreamRequests();
    // Floats a read of count frames at step needs in its scratch buffer.
    static int scratchFloats(int count, double step) { return (static_cast<int>(count * step) + 6) * 2; }

    // Peaks.
    void addPeaks(const uint8_t* frames, int n);
    void buildPeaks();
    // The waveform of frames [regionStart, regionEnd) in the rectangle.
    void drawWaveSteps(CWaveSink& sink, int x0, int y0, int x1, int y1, double pixelsPerFrame, int regionStart,
                       int regionEnd, bool detail, int reverse);

    // Writing.
    int setFormat(int rate, int bitsPerSample, int channelCount);
    void create(CStr filePath);
    bool writeHeader();
    bool writeFrames(int n, const float* left, const float* right, bool buffered);
    // Frames already in this file's encoding (frameBytes each): copies of
    // another file's frames go over unchanged.
    bool writeFrameBytes(int n, const uint8_t* raw, bool buffered);
    bool flushBuffers(bool force);
    // Flush, final header, and every byte on disk: false on any write error,
    // and then the file is no longer taken as complete.
    bool finishWriting();
    // The same for a take, which is kept whatever happened: false when not
    // every frame reached the disk, and the header then claims those that did.
    bool finishTake();
    bool writeFailed() const { return writeError.load(); }
    // Frames handed to writeFrames so far: on disk or still in the buffers.
    int64_t framesGiven() const {
        const int64_t buffered = frameBytes > 0 ? (streamBuf[0].fill + streamBuf[1].fill) / frameBytes : 0;
        return static_cast<int64_t>(frameCount) + buffered;
    }
    // Set for a take fed by the audio thread, whose full buffers the record
    // thread empties; the writer writes one itself only when the record
    // thread has not yet emptied the other.
    uint8_t realTimeWrites = 0;
    // Cleared for a file nothing will show (an export): its writes make no
    // waveform overview, which costs as much as encoding them.
    uint8_t collectPeaks = 1;
    bool isWritable() const { return writable; }

    float sampleRate;
    // Written by the thread that writes the file while painters read it.
    std::atomic<int32_t> frameCount;
    int32_t bits;
    int32_t channels;
    std::mutex lock;
    uint8_t bigEndian;
    CFileStream* file;
    CFileStream* streamFile;
    int32_t streamed;
    CStr path;
    uint8_t* data;
    int64_t dataOffset;  // file offset of the first sample byte
    uint8_t loaded;
    uint8_t removeUnkept;
    int32_t keepFile;
    uint8_t takeFlag;
    uint8_t fixedRate = 0;  // stored with the project; playback ignores it
    // Read into memory, only this many seconds from the start are kept (0:
    // all): a preview of a long take must not fill the address space.
    int32_t memorySecondsLimit = 0;
    // Held in a cache besides its own data (the pool shows " (cached)").
    uint8_t cached = 0;
    float invRate;
    int32_t frameBytes;
    int32_t loopOn;
    int32_t loopStart;
    CAudioStreamBuffer streamBuf[2];
    uint8_t headerWritten;
    int32_t peakFrames;
    std::atomic<int32_t> writeIndex;  // the buffer the writer fills
    uint32_t fullCount = 0;  // the writer's count of buffers it marked full
    float peakMin[2], peakMax[2];
    CPeakBytes peaks;
    // Set while the audio thread writes a buffer itself: the overview takes
    // only the room reserved for it. Bytes it could not take leave the
    // overview short; it is built anew once the file is finished.
    uint8_t peaksInRoom = 0;
    uint8_t peaksShort = 0;
    std::atomic<uint8_t> peaksNeeded;
    std::atomic<uint8_t> buildingPeaks;
    // Set by the GUI thread before the file goes while another thread may
    // be building its overview: the build ends at its next chunk.
    std::atomic<uint8_t> stopPeaks{0};

    // A file stream that is open, or null.
    static CFileStream* openStream(const CStr& filePath, int mode);

    // The most sample bytes the header's 32-bit sizes can state: a WAV's
    // RIFF size is data + 36, an AIFF's FORM size data + 46.
    int64_t maxDataBytes() const { return int64_t{0xFFFFFFFF} - (bigEndian ? 46 : 36); }

private:
    bool load(CAudioByteSource& src);
    int64_t dataBytes() const { return static_cast<int64_t>(frameCount) * frameBytes; }
    void serveStreamed(int64_t from, int64_t to, float* out);
    void stretchRead(const CAudioReadRequest& r);
    bool writeBuffer(CAudioStreamBuffer& b);
    bool putFrames(int n, const float* left, const float* right, const uint8_t* raw, bool buffered);
    bool putPiece(int n, const float* left, const float* right, const uint8_t* raw, bool buffered);
    bool writeBytes(const void* bytes, int n);
    void rebuildShortPeaks();
    std::atomic<bool> writeError{false};
    bool writable = false;  // created and not yet finished
};

// True for paths whose upper-cased extension is part of ".WAV|.AIF|.AIFF".
bool isAudioFileName(const CStr& filePath);
// A streamed file being written (not kept unless the caller says so), with
// its first header; null when the file cannot be created.
CAudioFile* createAudioFileForWriting(const CStr& filePath);
