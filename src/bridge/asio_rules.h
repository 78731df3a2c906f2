#pragma once
// The bridge's small rules that need no driver: the buffer size it asks
// for and its answers to the driver's messages.

// The host's size when it lies on the driver's grid (minimum + k x
// granularity, up to the maximum), else the driver's preferred size. A
// granularity of 0 or less, minimum == maximum, or a requested size that
// is not positive (never set, or -1) always gives the
// preferred size.
long chooseBufferSize(long requested, long minimum, long maximum, long preferred, long granularity);

// The answer to the driver's asioMessage; a reset request also sets
// *resetRequested to 1.
long asioMessageAnswer(long selector, long value, int* resetRequested);

// The largest buffer the bridge accepts from a driver, in frames.
constexpr long kMaxBufferFrames = 1 << 16;
