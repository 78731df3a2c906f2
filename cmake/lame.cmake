# lame.exe, the outside MP3 encoder of the export and of dropped MP3 files,
# built from Debian's source package (scripts/fetch-deps unpacks it; never
# committed) for the build's mingw target: static, made once per machine
# into a cache folder outside the clone (as ccache keeps its objects), so
# a fresh clone's build finds it made.
# tonavoq_lame_beside(target): copies it beside the target's program.
set(LAME_DIR ${TONAVOQ_DEPS_DIR}/lame-3.100)
if(NOT EXISTS ${LAME_DIR}/configure)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-deps ${TONAVOQ_DEPS_DIR})
endif()
if(NOT EXISTS ${LAME_DIR}/configure)
  message(FATAL_ERROR "lame source missing in ${LAME_DIR}: run scripts/fetch-deps")
endif()
get_filename_component(lame_cc_name ${CMAKE_C_COMPILER} NAME)
string(REGEX REPLACE "-gcc.*$" "" LAME_HOST ${lame_cc_name})
if(DEFINED ENV{XDG_CACHE_HOME})
  set(lame_cache_root $ENV{XDG_CACHE_HOME})
else()
  set(lame_cache_root $ENV{HOME}/.cache)
endif()
# Keyed by the package's version, the target and the compiler's version.
set(TONAVOQ_LAME_CACHE ${lame_cache_root}/tonavoq/lame-3.100-6-${LAME_HOST}-${CMAKE_C_COMPILER_VERSION}
  CACHE PATH "Where lame.exe is built once per machine")
set(LAME_EXE ${TONAVOQ_LAME_CACHE}/lame.exe CACHE INTERNAL "The built lame.exe")
add_custom_command(OUTPUT ${LAME_EXE}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-lame ${LAME_DIR} ${LAME_HOST} ${CMAKE_C_COMPILER}
    ${TONAVOQ_LAME_CACHE} ${CCACHE_PROGRAM}
  COMMENT "Building lame.exe for ${LAME_HOST}"
  VERBATIM)
add_custom_target(lame_encoder DEPENDS ${LAME_EXE})
function(tonavoq_lame_beside target)
  add_dependencies(${target} lame_encoder)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LAME_EXE} $<TARGET_FILE_DIR:${target}>/lame.exe
    VERBATIM)
endfunction()
