# The x86-64 Windows build exists only to run the tests where 32-bit programs
# cannot start. Its heap is made to look like the 32-bit program's: plain
# new gives blocks 8 but not 16 bytes aligned (see tests/support/test_heap.cpp;
# malloc cannot follow, the x86-64 runtime relies on its 16), so an aligned
# SSE access to memory that was never promised 16 bytes faults here as it
# would for users. Every target
# made after this point links it: libraries, tests, helper programs, benches.
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR STREQUAL "AMD64")
  add_library(tonavoq_test_heap STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_heap.cpp)
  link_libraries(tonavoq_test_heap)
  # Test programs check at start that it is in force.
  add_compile_definitions(TONAVOQ_TEST_HEAP=1)
endif()
