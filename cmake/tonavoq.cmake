# tonavoq_add_library(NAME DEPS...): one static library per source folder.
# The folder's own *.cpp files are pure (no <windows.h>) and build in every
# configuration; win/*.cpp are the Win32 layer, built only for Windows.
#
# A sub-folder of a library folder (processors/arpeggiator, sequencer/model)
# is part of the same library, with the same rule for its own win/ and
# posix/ folders. Sub-folders go one level deep.
function(tonavoq_glob_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(WIN32)
    file(GLOB win_srcs CONFIGURE_DEPENDS ${dir}/win/*.cpp ${dir}/win/*.c)
    list(APPEND srcs ${win_srcs})
  else()
    file(GLOB posix_srcs CONFIGURE_DEPENDS ${dir}/posix/*.cpp)
    list(APPEND srcs ${posix_srcs})
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The sources of a folder and of its sub-folders other than win/ and posix/.
function(tonavoq_glob_tree out dir)
  tonavoq_glob_sources(srcs ${dir})
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  foreach(sub ${subdirs})
    get_filename_component(leaf ${sub} NAME)
    if(IS_DIRECTORY ${sub} AND NOT leaf STREQUAL "win" AND NOT leaf STREQUAL "posix"
       AND NOT EXISTS ${sub}/CMakeLists.txt)
      tonavoq_glob_sources(sub_srcs ${sub})
      list(APPEND srcs ${sub_srcs})
    endif()
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(tonavoq_add_library name)
  tonavoq_glob_tree(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# The libraries in build order: a library uses only those before it.
set(TONAVOQ_LIBRARIES
  framework/base framework/gui engine instruments processors sequencer
  app editors mixer arrangement editors/window setup export)

# The i686 compiler, for checks that read the 32-bit object code (calling
# conventions) on machines that build and run the x86-64 stand-in: the
# build's own compiler in the 32-bit build. Empty when none is installed.
function(tonavoq_find_i686_cxx out)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
    set(${out} ${CMAKE_CXX_COMPILER} PARENT_SCOPE)
  else()
    find_program(tonavoq_i686_cxx NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++)
    set(${out} ${tonavoq_i686_cxx} PARENT_SCOPE)
  endif()
endfunction()
