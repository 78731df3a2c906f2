#pragma once
// The object bar writes a clip's transpose, gain and fades while it plays
// (no undo step), each as one aligned word: the audio thread reads them as
// such.

template <typename T>
T liveValue(const T& field) {
    T v;
    __atomic_load(&field, &v, __ATOMIC_RELAXED);
    return v;
}
