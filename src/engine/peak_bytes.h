#pragma once
// The bytes of a peak overview. One writer at a time appends: the thread
// that builds the overview, or the one that writes the file (under the
// file's lock). Painters read without a lock, through a view. Bytes a view
// holds never move or change: a store that fills up is replaced by a
// larger copy, and the old one is freed only once no view holds it.

#include <atomic>
#include <cstdint>
#include <vector>

class CPeakBytes {
    struct Store;

public:
    CPeakBytes() = default;
    ~CPeakBytes();
    CPeakBytes(const CPeakBytes&) = delete;
    CPeakBytes& operator=(const CPeakBytes&) = delete;

    // The bytes written so far.
    int32_t size() const;
    // Writer: appends n bytes. Without grow (the audio thread) only into the
    // room reserve made: false, and nothing written, when it is short.
    bool append(const uint8_t* bytes, int n, bool grow = true);
    // Writer, never the audio thread: room for n more bytes as they stand.
    bool reserve(int n);
    // Writer: empty (views still open keep what they hold).
    void clear();
    // Writer: the other overview's bytes.
    bool assign(const CPeakBytes& other);

    // A reader's hold: the bytes [0, size()) as they were when it began.
    class CView {
    public:
        explicit CView(const CPeakBytes& peaks);
        ~CView();
        CView(const CView&) = delete;
        CView& operator=(const CView&) = delete;
        const uint8_t* data() const { return bytes; }
        int32_t size() const { return count; }

    private:
        const CPeakBytes& peaks;
        const uint8_t* bytes = nullptr;
        int32_t count = 0;
    };

private:
    struct Store {
        std::atomic<int32_t> used{0};
        int32_t room = 0;
        uint8_t* bytes = nullptr;
    };
    bool replace(int64_t room);
    void retire(Store* s);

    std::atomic<Store*> current{nullptr};
    mutable std::atomic<int32_t> readers{0};
    std::vector<Store*> retired;  // the writer's: freed once no view is open
};
