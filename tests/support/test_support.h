#pragma once
// Paths for tests that touch files, in the form the build under test uses
// (Windows paths under Wine, POSIX paths natively).

#include <string>

// A fresh empty folder for one test, with a trailing separator.
std::string testTempDir();
// A file of tests/data, by its path below that folder ("wav/a.wav").
std::string testDataPath(const std::string& rel);
// The separator of the build under test.
char testPathSep();
