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

# Library files a unity build compiles alone: a name at their file scope
# meets another file's of their group, or a <windows.h> macro one of
# theirs, or <winsock2.h> must come before <windows.h> (paths below src/).
set(TONAVOQ_UNITY_ALONE
  app/project_file_read.cpp app/win/main_bar_paint.cpp app/win/main_window_files.cpp
  arrangement/win/track_strip_params.cpp editors/part_editor_view.cpp export/zip_names.cpp
  export/win/web_request.cpp mixer/win/mixer_window.cpp setup/dialog/global_options.cpp
  setup/dialog/win/setup_dialog.cpp)

# tonavoq_unity_groups(TARGET BATCH): compiles TARGET's files a group at a
# time as one file, about BATCH files a group (0: each alone), so that the
# headers they share are read once per group. Win32 files (win/) and pure
# ones never share a group, so <windows.h> and its macros reach no pure
# file. A file goes to the group its path hashes to among a power of two of
# groups: a new file joins an existing group and new files only split
# groups, so no two files that compiled apart before ever meet, and a name
# clash shows only to whoever adds a file.
#
# The group files are our own, not CMake's UNITY_BUILD: CMake's include
# each file by its absolute path, so a clone in another folder finds none
# of them in ccache. Ours include by a path relative to the group file,
# identical in every clone. They are written once the whole project is
# read (files set to compile alone later still count), and only when their
# text changes, so that configuring again rebuilds nothing. A group's
# object depends on its files through the compiler's dependency list, and
# diagnostics name them.
function(tonavoq_unity_groups name batch)
  if(NOT batch GREATER 0)
    return()
  endif()
  # The groups are of the files the target has now; one added later
  # (target_sources) compiles alone.
  tonavoq_unity_split(${name} pure win)
  set_target_properties(${name} PROPERTIES TONAVOQ_UNITY_FILES "${pure};${win}")
  foreach(kind pure win)
    list(LENGTH ${kind} count)
    set(groups 1)
    set(capacity ${batch})
    while(count GREATER capacity)
      math(EXPR groups "${groups} * 2")
      math(EXPR capacity "${groups} * ${batch}")
    endwhile()
    set_target_properties(${name} PROPERTIES TONAVOQ_UNITY_GROUPS_${kind} ${groups})
  endforeach()
  get_property(targets GLOBAL PROPERTY TONAVOQ_UNITY_TARGETS)
  if(NOT targets)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tonavoq_write_all_unity_files)
  endif()
  set_property(GLOBAL APPEND PROPERTY TONAVOQ_UNITY_TARGETS ${name})
endfunction()

# The target's C++ files by absolute path: the pure ones, the Win32 ones.
function(tonavoq_unity_split name out_pure out_win)
  get_target_property(srcs ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  set(pure)
  set(win)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel MATCHES "(^|/)win/")
      list(APPEND win ${src})
    else()
      list(APPEND pure ${src})
    endif()
  endforeach()
  set(${out_pure} ${pure} PARENT_SCOPE)
  set(${out_win} ${win} PARENT_SCOPE)
endfunction()

function(tonavoq_write_all_unity_files)
  get_property(targets GLOBAL PROPERTY TONAVOQ_UNITY_TARGETS)
  foreach(name ${targets})
    tonavoq_write_unity_files(${name})
  endforeach()
endfunction()

# Writes FILE with CONTENT unless it holds that already.
function(tonavoq_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

function(tonavoq_write_unity_files name)
  get_target_property(bindir ${name} BINARY_DIR)
  set(unity_dir ${bindir}/unity/${name})
  tonavoq_unity_split(${name} pure win)
  get_target_property(files ${name} TONAVOQ_UNITY_FILES)
  set(unity_srcs)
  set(grouped)
  foreach(kind pure win)
    get_target_property(groups ${name} TONAVOQ_UNITY_GROUPS_${kind})
    foreach(group RANGE 0 ${groups})
      set(members_${group})
    endforeach()
    # The files compiled alone still count, so that listing one moves no
    # other file to another group. So does a file with options of its own.
    foreach(src ${${kind}})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${src})
      if(rel IN_LIST TONAVOQ_UNITY_ALONE OR NOT src IN_LIST files)
        continue()
      endif()
      set(own)
      foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
                   COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${src} TARGET_DIRECTORY ${name} ${prop})
        if(value)
          set(own ON)
        endif()
      endforeach()
      if(own)
        continue()
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      string(MD5 hash ${rel})
      string(SUBSTRING ${hash} 0 6 hash)
      math(EXPR group "0x${hash} % ${groups}")
      list(APPEND members_${group} ${src})
    endforeach()
    foreach(group RANGE 0 ${groups})
      list(LENGTH members_${group} size)
      if(size LESS 2)
        continue()  # a single file compiles as itself
      endif()
      set(content "/* Generated by cmake/tonavoq.cmake: one unity group of ${name}. */\n")
      foreach(src ${members_${group}})
        file(RELATIVE_PATH rel ${unity_dir} ${src})
        string(APPEND content "#include \"${rel}\"\n")
      endforeach()
      set(unity_src ${unity_dir}/${kind}_${group}.cpp)
      tonavoq_write_if_changed(${unity_src} "${content}")
      list(APPEND unity_srcs ${unity_src})
      list(APPEND grouped ${members_${group}})
    endforeach()
  endforeach()
  # The grouped files leave the target (not marked as headers: another
  # target of the folder may compile the same file alone).
  get_target_property(srcs ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  set(kept)
  foreach(src ${srcs})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
    if(NOT abs IN_LIST grouped)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set_property(TARGET ${name} PROPERTY SOURCES ${kept} ${unity_srcs})
  # g++ takes a class of an included file for one of a header, whose use
  # of an anonymous namespace it warns of: a group's files are each
  # included once.
  if(unity_srcs)
    set_source_files_properties(${unity_srcs} TARGET_DIRECTORY ${name} PROPERTIES
      COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
  endif()
endfunction()

# The libraries' own files compile as unity builds where only tests run
# them (scripts/test sets this for its test builds): the same sources in a
# fifth of the time. The program's build compiles each file alone.
set(TONAVOQ_LIBRARY_UNITY_BATCH 0 CACHE STRING
  "Average number of a library's files compiled together at most; 0 compiles each alone")

function(tonavoq_add_library name)
  tonavoq_glob_tree(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    tonavoq_unity_groups(${name} ${TONAVOQ_LIBRARY_UNITY_BATCH})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# The libraries in build order: a library uses only those before it.
set(TONAVOQ_LIBRARIES
  framework/base framework/gui engine instruments processors sequencer
  editing mixer arrangement setup export app editors)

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
