#pragma once
// A value that one thread writes and others read as a whole word, without
// a lock (the song position that views show and saves keep, a level that
// automation moves): relaxed atomic loads and stores, so a reader sees the
// old value or the new one, never a mix. Only one thread writes it at a
// time, so += is a load and a store.

#include <atomic>

template <typename T>
class CSharedValue {
public:
    explicit CSharedValue(T v = T()) : value(v) {}
    CSharedValue(const CSharedValue&) = delete;
    CSharedValue& operator=(const CSharedValue& other) { return *this = static_cast<T>(other); }

    operator T() const { return value.load(std::memory_order_relaxed); }
    CSharedValue& operator=(T v) {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }
    CSharedValue& operator+=(T v) { return *this = static_cast<T>(*this + v); }
    CSharedValue& operator-=(T v) { return *this = static_cast<T>(*this - v); }

private:
    std::atomic<T> value;
};
