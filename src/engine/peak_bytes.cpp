#include "peak_bytes.h"

#include <cstring>
#include <new>

namespace {

// Stores grow by half again, at least to this: thousands of sample zones
// keep small overviews.
constexpr int64_t kLeastRoom = 1024;

}  // namespace

CPeakBytes::~CPeakBytes() {
    retire(current.exchange(nullptr));
    for (Store* s : retired) {
        delete[] s->bytes;
        delete s;
    }
}

int32_t CPeakBytes::size() const {
    CView view(*this);
    return view.size();
}

// A view counts itself before it looks for the store, and a writer frees a
// store only when it finds no view after publishing the next one (both in
// the one order of these operations): a view never holds a freed store.
CPeakBytes::CView::CView(const CPeakBytes& peaks) : peaks(peaks) {
    peaks.readers.fetch_add(1);
    if (const Store* s = peaks.current.load()) {
        count = s->used.load(std::memory_order_acquire);
        bytes = s->bytes;
    }
}

CPeakBytes::CView::~CView() { peaks.readers.fetch_sub(1); }

bool CPeakBytes::replace(int64_t room) {
    Store* old = current.load(std::memory_order_relaxed);
    const int32_t used = old ? old->used.load(std::memory_order_relaxed) : 0;
    const int64_t grown = old ? old->room + old->room / 2 : 0;
    if (room < grown) room = grown;
    if (room < kLeastRoom) room = kLeastRoom;
    if (room > INT32_MAX) return false;
    Store* s = new (std::nothrow) Store;
    uint8_t* bytes = s ? new (std::nothrow) uint8_t[static_cast<size_t>(room)] : nullptr;
    if (!bytes) {
        delete s;
        return false;
    }
    if (used > 0) std::memcpy(bytes, old->bytes, static_cast<size_t>(used));
    s->bytes = bytes;
    s->room = static_cast<int32_t>(room);
    s->used.store(used, std::memory_order_relaxed);
    current.store(s);
    retire(old);
    return true;
}

void CPeakBytes::retire(Store* s) {
    if (s) retired.push_back(s);
    if (retired.empty() || readers.load() != 0) return;
    for (Store* r : retired) {
        delete[] r->bytes;
        delete r;
    }
    retired.clear();
}

bool CPeakBytes::append(const uint8_t* bytes, int n, bool grow) {
    if (n <= 0) return true;
    Store* s = current.load(std::memory_order_relaxed);
    const int64_t used = s ? s->used.load(std::memory_order_relaxed) : 0;
    if (!s || used + n > s->room) {
        if (!grow || !replace(used + n)) return false;
        s = current.load(std::memory_order_relaxed);
    }
    std::memcpy(s->bytes + used, bytes, static_cast<size_t>(n));
    s->used.store(static_cast<int32_t>(used + n), std::memory_order_release);
    return true;
}

bool CPeakBytes::reserve(int n) {
    Store* s = current.load(std::memory_order_relaxed);
    const int64_t used = s ? s->used.load(std::memory_order_relaxed) : 0;
    if (s && used + n <= s->room) {
        retire(nullptr);  // a chance to free what views held
        return true;
    }
    return replace(used + n);
}

void CPeakBytes::clear() { retire(current.exchange(nullptr)); }

bool CPeakBytes::assign(const CPeakBytes& other) {
    CView view(other);
    clear();
    return append(view.data(), view.size());
}
