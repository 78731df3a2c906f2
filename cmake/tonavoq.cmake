# tonavoq_add_library(NAME DEPS...): one static library per source folder.
# The folder's own *.cpp files are pure (no <windows.h>) and build in every
# configuration; win/*.cpp are the Win32 layer, built only for Windows.
function(tonavoq_add_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(WIN32)
    file(GLOB win_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/win/*.c)
    list(APPEND srcs ${win_srcs})
  else()
    file(GLOB posix_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/posix/*.cpp)
    list(APPEND srcs ${posix_srcs})
  endif()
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
  app mixer arrangement editors setup export)
