# SoundTouch, the time-stretch and pitch-shift kit, compiled from Debian's
# source package that scripts/fetch-deps unpacks (never committed).
set(TONAVOQ_DEPS_DIR ${PROJECT_SOURCE_DIR}/build/deps CACHE PATH "Unpacked source packages")
set(SOUNDTOUCH_DIR ${TONAVOQ_DEPS_DIR}/soundtouch-2.3.2+ds1)
if(NOT EXISTS ${SOUNDTOUCH_DIR}/source/SoundTouch/SoundTouch.cpp)
  message(FATAL_ERROR "SoundTouch source missing in ${SOUNDTOUCH_DIR}: run scripts/fetch-deps")
endif()
# BPM detection is not used; the rest is the library as Debian builds it.
file(GLOB soundtouch_srcs ${SOUNDTOUCH_DIR}/source/SoundTouch/*.cpp)
list(FILTER soundtouch_srcs EXCLUDE REGEX "(BPMDetect|PeakFinder)\\.cpp$")
add_library(soundtouch STATIC ${soundtouch_srcs})
target_include_directories(soundtouch SYSTEM PUBLIC ${SOUNDTOUCH_DIR}/include)
target_compile_definitions(soundtouch PUBLIC SOUNDTOUCH_FLOAT_SAMPLES)
# Foreign code: its warnings are not ours to fix.
target_compile_options(soundtouch PRIVATE -w)
