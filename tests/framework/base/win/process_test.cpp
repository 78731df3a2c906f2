/*
 * Checks that a program path and its arguments survive being joined into one command line, and
 * that failed starts are reported. The joined line is first split again inside this process by
 * Windows' own parser. Then the test program starts a copy of itself, and parent and child run the
 * same test: a flag among the arguments makes the child write down what it received, and the
 * parent waits for that file and compares.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/file_system.h"
#include "framework/base/os_messages.h"
#include "framework/base/process.h"
#include "test_support.h"

namespace {

// Wide, because it is compared with the wide argument list. The parent passes the same text as a
// narrow literal, and the two must stay equal or the child does not recognise its role.
const wchar_t kChildFlag[] = L"--tonavoq-child-out=";

std::string narrow(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
    // The first call counts the terminator: "abc" gives n = 4 and a string of 3. A failed
    // conversion gives 0 and ends as an empty string.
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// How a Windows program splits the line into its arguments.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::wstring w(line.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.c_str(), -1, &w[0], static_cast<int>(w.size()));
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(w.c_str(), &argc);
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) out.push_back(narrow(argv[i]));
    LocalFree(argv);
    return out;
}

// Each argument tries a quoting rule. Backslashes count as escapes only before a quote: the two in
// the fourth argument are doubled and one more escapes the quote, five in all, while those in the
// middle of "x\\\\y" stay as they are. The empty argument vanishes unless quoted.
const std::vector<std::string> kTrickyArgs = {"two words", "say \"hi\"", "C:\\my dir\\", "a\\\\\"b",
                                              "",          "plain",      "x\\\\y",       "end\\"};

TEST(BuildCommandLine, SplitsBackIntoTheSameArguments) {
    CStrList args;
    for (const std::string& a : kTrickyArgs) args.add(CStr(a.c_str()));
    std::vector<std::string> expected = {"C:\\Program Files\\tool.exe"};
    expected.insert(expected.end(), kTrickyArgs.begin(), kTrickyArgs.end());
    EXPECT_EQ(splitCommandLine(buildCommandLine(CStr(expected[0].c_str()), args).text()), expected);
}

// The child's part of the test below: writes its arguments, one per line,
// to the file its flag names. False when this process is no such child.
bool writeArgumentsAsChild() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string out;
    for (int i = 0; i < argc; ++i)
        if (wcsncmp(argv[i], kChildFlag, wcslen(kChildFlag)) == 0) out = narrow(argv[i] + wcslen(kChildFlag));
    if (!out.empty()) {
        // Written under another name and renamed when complete, so the waiting parent cannot open
        // a half-written file.
        std::string part = out + ".part";
        FILE* f = fopen(part.c_str(), "wb");
        for (int i = 0; f && i < argc; ++i) fprintf(f, "%s\n", narrow(argv[i]).c_str());
        if (f) fclose(f);
        MoveFileA(part.c_str(), out.c_str());
    }
    LocalFree(argv);
    return !out.empty();
}

// Runs this test program again, as a copy whose path holds a blank, with
// the arguments; that copy runs only this test and, seeing its flag, writes
// what it received.
TEST(RunProcess, StartsAProgramWhosePathAndArgumentsHoldBlanksAndQuotes) {
    // Has to come first: the child runs this very test and must return before it starts a copy of
    // its own.
    if (writeArgumentsAsChild()) return;
    std::string dir = testTempDir() + "my dir\\";
    ASSERT_TRUE(makeFolder(CStr(dir.c_str())));
    std::string program = dir + "child copy.exe";
    ASSERT_TRUE(copyFile(programPath(), CStr(program.c_str())));
    std::string result = dir + "args.txt";

    std::vector<std::string> args = {
        "--gtest_filter=RunProcess.StartsAProgramWhosePathAndArgumentsHoldBlanksAndQuotes",
        "--tonavoq-child-out=" + result};
    args.insert(args.end(), kTrickyArgs.begin(), kTrickyArgs.end());
    CStrList list;
    for (const std::string& a : args) list.add(CStr(a.c_str()));
    ASSERT_TRUE(runProcess(CStr(program.c_str()), list));

    FILE* f = nullptr;
    // Tries up to 3000 times with 10 ms between, about 30 seconds, and stops once the file opens.
    for (int i = 0; i < 3000 && !(f = fopen(result.c_str(), "rb")); ++i) Sleep(10);
    ASSERT_NE(f, nullptr) << "the child wrote nothing";
    std::vector<std::string> seen;
    std::string line;
    int c;
    while ((c = fgetc(f)) != EOF) {
        // Pushes a line even when it is empty, which keeps the empty argument in the comparison.
        if (c == '\n') {
            seen.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    fclose(f);
    std::vector<std::string> expected = {program};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(seen, expected);
}

TEST(RunProcess, ReportsAFailedStart) {
    CStrList none;
    EXPECT_FALSE(runProcess(CStr((testTempDir() + "no such program.exe").c_str()), none));
}

TEST(ShellOpen, ReportsAMissingDocument) {
    // The shell reports success with values above 32; anything up to 32 is an error.
    EXPECT_LE(shellOpen(CStr((testTempDir() + "missing.txt").c_str())), 32);
}

}  // namespace
