#pragma once
// Opening and closing the one driver the bridge drives, and the callbacks
// it hands the driver.

#include "asio_driver_interface.h"

// Opens list entry index, initialises it, reads its channels and buffer
// sizes, sets the buffer size and rate and creates the buffers. 0 on
// success; -1 when any step failed, with the driver released again (the
// reasons the user must see are shown first).
int openAsioDriver(int index);
// Driver buffers for the enabled channels, then the float buffers; 0 or
// the driver's error.
int createAsioBuffers();
// Disposes of the driver's buffers and the float buffers and releases the
// driver. Processing must be off and the driver stopped.
void closeAsioDriver();

// The driver's thread.
void processAsioBuffers(long half);
void asioBufferSwitch(long half, AsioBool processNow);
AsioTime* asioBufferSwitchTimeInfo(AsioTime* time, long half, AsioBool processNow);
void asioSampleRateDidChange(AsioSampleRate rate);
long asioMessage(long selector, long value, void* message, double* opt);
