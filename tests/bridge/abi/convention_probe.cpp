// Compiled only to assembly by check_i686_convention.sh: how the bridge's
// side calls a driver operation and how a callback is entered.
#include "bridge/win/asio_driver_interface.h"

extern "C" AsioError probeCallCreateBuffers(IAsioDriver* driver, AsioBufferInfo* infos, AsioCallbacks* callbacks) {
    AsioError r = driver->createBuffers(infos, 2, 256, callbacks);
    return r + 1;
}

extern "C" void probeCallBufferSwitch(AsioCallbacks* callbacks) { callbacks->bufferSwitch(1, 1); }
