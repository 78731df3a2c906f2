#!/usr/bin/env bash
# Regenerates the audio fixtures with sox: each file NAME.wav/.aiff comes
# with NAME.f32, sox's own decoding of it as raw 32-bit floats (interleaved),
# against which the reader is checked sample by sample.
#   tests/data/audio/make_fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f ./*.wav ./*.aiff ./*.f32

# White noise exercises every bit of every sample. -D: no dither.
make() {  # name, frames, rate, channels, sox output options...
  local name=$1 frames=$2 rate=$3 ch=$4; shift 4
  sox -D -r "$rate" -c "$ch" -n -r "$rate" -c "$ch" "$@" "$name" synth "${frames}s" whitenoise gain -1
  sox -D "$name" -t f32 -e floating-point "${name%.*}.f32"
}
make pcm16_mono.wav 1001 44100 1 -b 16 -t wavpcm
make pcm16_stereo.wav 777 48000 2 -b 16 -t wavpcm
make pcm24_mono_odd.wav 999 44100 1 -b 24 -t wavpcm
make pcm24_stereo.wav 500 96000 2 -b 24 -t wavpcm
make float32_stereo.wav 640 44100 2 -b 32 -e floating-point -t wavpcm
make aiff16_stereo_comment.aiff 701 44100 2 -b 16 --comment "tonavoq fixture"
make aiff24_mono_odd.aiff 333 22050 1 -b 24
make aiff32_stereo.aiff 257 44100 2 -b 32
make aiff8_mono.aiff 300 8000 1 -b 8

# Files the reader refuses (sox's defaults for them).
make reject_pcm8.wav 100 44100 1 -b 8
make reject_pcm32int.wav 100 44100 1 -b 32 -e signed-integer -t wavpcm
make reject_extensible24.wav 100 44100 2 -b 24 -t wav
rm -f reject_*.f32
