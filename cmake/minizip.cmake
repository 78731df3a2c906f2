# minizip's unzip, compiled from Debian's source package that
# scripts/fetch-deps unpacks (never committed), against zlib (the mingw
# zlib in the Windows builds, the system's natively).
set(TONAVOQ_DEPS_DIR ${PROJECT_SOURCE_DIR}/build/deps CACHE PATH "Unpacked source packages")
set(MINIZIP_DIR ${TONAVOQ_DEPS_DIR}/minizip-1.1)
if(NOT EXISTS ${MINIZIP_DIR}/unzip.c)
  message(FATAL_ERROR "minizip source missing in ${MINIZIP_DIR}: run scripts/fetch-deps")
endif()
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# Only reading: no zip writer, no encryption (packages are checked by their
# signatures, never by a zip password).
add_library(minizip_unzip STATIC ${MINIZIP_DIR}/unzip.c ${MINIZIP_DIR}/ioapi.c)
target_include_directories(minizip_unzip SYSTEM PUBLIC ${MINIZIP_DIR})
target_compile_definitions(minizip_unzip PUBLIC NOCRYPT NOUNCRYPT)
target_link_libraries(minizip_unzip PUBLIC ZLIB::ZLIB)
# Foreign code: its warnings are not ours to fix.
target_compile_options(minizip_unzip PRIVATE -w)
