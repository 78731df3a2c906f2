#pragma once
// The Audio and MIDI pages' rules apart from the controls: what Apply takes
// from the typed fields, the record format list, the CPU list and the
// settings keys of channels and ports.

#include <cstdint>

#include "framework/base/str.h"

// The buffer size Apply sets: the typed number when it lies in 1..16384,
// else the current size (also when the text is no whole number).
int32_t appliedBufferSize(const CStr& text, int32_t current);
// The sample rate Apply sets: the typed number when it lies in 1..192000,
// else the current rate; text that is no whole number gives the current
// rate rounded to an integer.
float appliedSampleRate(const CStr& text, float current);
// The current rate as the list shows it, the nearest integer.
int32_t shownSampleRate(float rate);

// "16-bits", "24-bits", "32-bits": the position of a record bit depth (0
// for a depth that is none of them), and the depth of a position (the
// current depth for any other position).
constexpr int kRecordFormats = 3;
const char* recordFormatName(int position);
int recordFormatPosition(int32_t bits);
int32_t recordFormatBits(int position, int32_t current);

// "Singlecore", "Multicore (n)".
CStr cpuChoiceName(int position, int processors);

// [Audio inputs] / [Audio outputs] "channel<i>", [MIDI inputs] / [MIDI
// outputs] "device<i>".
CStr channelSettingKey(int channel);
CStr portSettingKey(int port);

// The device list's entry shown for the device index (-1 none): the first
// one ("<No audio>") also when the index names no listed device.
int32_t shownDeviceEntry(int32_t device, int32_t deviceCount);

// The record latency box's range, in samples.
constexpr int kMaxRecordLatency = 8192;
