#!/bin/sh
# Checks, in the 32-bit x86 assembly the i686 compiler makes, that the
# bridge and the test driver agree with drivers built by Microsoft's
# compiler: driver operations take this in ECX and pop their own
# arguments (ret $n; the caller re-reserves the popped bytes), while the
# host's callbacks are cdecl (plain ret, the caller pops).
#   check_i686_convention.sh I686_CXX SOURCE_ROOT WORK_DIR
set -u
cxx=$1 root=$2 work=$3
mkdir -p "$work"
flags="-std=c++17 -O2 -msse2 -mfpmath=sse -DNOMINMAX -I$root/src -I$root/tests/bridge/test_driver"
fail=0

# compile, body, expect and refuse.
. "$root/tests/support/asm_checks.sh"

compile "$root/tests/bridge/abi/convention_probe.cpp" "$work/probe.s"
compile "$root/tests/bridge/test_driver/test_asio_driver.cpp" "$work/driver.s"
compile "$root/src/bridge/win/asio_buffer_switch.cpp" "$work/switch.s"

# Caller side (the bridge): this in ECX, createBuffers pops its 16 bytes.
expect "bridge passes this in ECX" "$work/probe.s" "_probeCallCreateBuffers" 'movl[^,]*, %ecx'
expect "bridge calls the createBuffers slot" "$work/probe.s" "_probeCallCreateBuffers" 'call[[:space:]]+\*76\(%e'
expect "createBuffers pops its own arguments" "$work/probe.s" "_probeCallCreateBuffers" 'subl[[:space:]]+\$16, %esp'
refuse "callbacks leave the arguments to the caller" "$work/probe.s" "_probeCallBufferSwitch" 'subl[[:space:]]+\$8, %esp'

# Callee side (the test driver, as a real driver): ret with the byte count.
expect "driver init pops 4 bytes" "$work/driver.s" "CTestAsioDriver4initEPv" 'ret[[:space:]]+\$4'
expect "driver setSampleRate pops 8 bytes" "$work/driver.s" "CTestAsioDriver13setSampleRateEd" 'ret[[:space:]]+\$8'
expect "driver createBuffers pops 16 bytes" "$work/driver.s" "CTestAsioDriver13createBuffersE" 'ret[[:space:]]+\$16'
expect "driver QueryInterface is stdcall (12 bytes)" "$work/driver.s" "CTestAsioDriver14QueryInterfaceE" 'ret[[:space:]]+\$12'

# The bridge's callbacks are entered as cdecl.
expect "bufferSwitch callback returns plainly" "$work/switch.s" "asioBufferSwitchll" 'ret$'
refuse "bufferSwitch callback pops nothing" "$work/switch.s" "asioBufferSwitchll" 'ret[[:space:]]+\$'
expect "asioMessage callback returns plainly" "$work/switch.s" "asioMessagellPvPd" 'ret$'

exit $fail
