#!/bin/sh
# Checks, in the 32-bit x86 assembly the i686 compiler makes, that the
# plug-in host and the test plug-ins use the VST 2 interface's cdecl
# convention: the caller removes the arguments (no re-reservation of
# popped bytes after a call), the callee returns with a plain ret (no
# ret $n, which stdcall functions use).
#   check_i686_convention.sh I686_CXX SOURCE_ROOT WORK_DIR
set -u
cxx=$1 root=$2 work=$3
mkdir -p "$work"
flags="-std=c++17 -O2 -msse2 -mfpmath=sse -DNOMINMAX -I$root/src -I$root/tests/processors/vst/test_plugins"
fail=0

# compile, body, expect and refuse.
. "$root/tests/support/asm_checks.sh"

compile "$root/tests/processors/vst/abi/convention_probe.cpp" "$work/probe.s"
compile "$root/src/processors/vst/host_callback.cpp" "$work/host.s"
compile "$root/tests/processors/vst/test_plugins/test_synth.cpp" "$work/synth.s"
compile "$root/tests/processors/vst/test_plugins/test_effect.cpp" "$work/effect.s"

# Caller side (the host): the functions are called through the pointers
# and the callee leaves the arguments on the stack.
expect "host calls the dispatcher through its pointer" "$work/probe.s" "_probeCallDispatcher" 'call[[:space:]]+\*'
refuse "dispatcher pops nothing (24 bytes stay)" "$work/probe.s" "_probeCallDispatcher" 'subl[[:space:]]+\$24, %esp'
refuse "processReplacing pops nothing (16 bytes stay)" "$work/probe.s" "_probeCallProcess" 'subl[[:space:]]+\$16, %esp'
refuse "setParameter pops nothing (12 bytes stay)" "$work/probe.s" "_probeCallSetParameter" 'subl[[:space:]]+\$12, %esp'
refuse "the entry point pops nothing (4 bytes stay)" "$work/probe.s" "_probeCallEntry" 'subl[[:space:]]+\$4, %esp'

# The interface's function types carry the convention itself (g++ spells
# it into the mangled names), not only the compiler's default.
if grep -q 'PU5cdeclFiP7AEffect' "$work/synth.s"; then
  echo "ok: the host callback type is declared cdecl"
else
  echo "FAIL: the host callback type is not declared cdecl"
  fail=1
fi

# Callee side: plain returns (or a tail jump, which leaves the caller's
# arguments alone as well).
for f in "host.s:vstHostCallback" "synth.s:_VSTPluginMain:" "synth.s:_testSynthMainEntry:" \
         "synth.s:10dispatcherEP7AEffect" "synth.s:16processReplacingEP7AEffect" "synth.s:12setParameterEP7AEffect" \
         "synth.s:12getParameterEP7AEffect" "effect.s:_VSTPluginMain:" "effect.s:10dispatcherEP7AEffect" \
         "effect.s:16processReplacingEP7AEffect"; do
  file=${f%%:*} label=${f#*:}
  label=${label%:}
  expect "$label in $file returns plainly" "$work/$file" "$label" '(ret[l]?$|^[[:space:]]+jmp[[:space:]])'
  refuse "$label in $file pops no arguments" "$work/$file" "$label" 'ret[l]?[[:space:]]+\$'
done

exit $fail
