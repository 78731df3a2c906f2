#pragma once
// Paths for tests that touch files, in the form the build under test uses
// (Windows paths under Wine, POSIX paths natively).

#include <string>

// A fresh empty folder for one test, with a trailing separator.
std::string testTempDir();
// A path of the machine the tests are built on ("/work/..."), as the build
// under test names it (under Wine: the drive Z: and backslashes).
std::string testHostPath(const std::string& path);
// A file of tests/data, by its path below that folder ("wav/a.wav").
std::string testDataPath(const std::string& rel);
// A path of this build or clone that the test program was given by name
// (tonavoq_test_path in tests/CMakeLists.txt), "" for a name it was not.
const char* testBuildPath(const char* name);
// An existing file or folder's path with every link on the way resolved, as
// the system gives it for an open handle ("" when it cannot be opened): how
// the program names a file it holds, wherever the clone was reached from.
std::string testResolvedPath(const std::string& path);
// The separator of the build under test.
char testPathSep();
// Seconds of processor time the calling thread has used: unlike the wall
// clock, it does not grow while a loaded machine keeps the thread waiting.
double threadCpuSeconds();
