// A stand-in for the share add-on "scloud.qad" in the tests: the nine entry
// points (without sc_setParam under SCLOUD_STAND_IN_NO_SET, without
// sc_getParam under SCLOUD_STAND_IN_NO_GET) answering a script, and a
// log of the calls. The test sets the script and reads the log through two
// functions of its own, scTestSet and scTestLog; scTestSent tells what the
// last sc_sendFile was given, scTestSentPath its path. With
// SCLOUD_STAND_IN_IMPORT it imports a function of a library shipped beside
// it (scloud_beside.cpp).
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "export/scloud_api.h"

#define SCLOUD_EXPORT extern "C" __declspec(dllexport)

namespace {

std::map<std::string, std::string> script;
std::string callLog;
size_t connectCalls = 0;
std::string answerText;
std::string sentText;
std::string sentPath;

void logCall(const std::string& line) { callLog += line + "\n"; }

std::string scriptValue(const char* key, const char* def) {
    auto it = script.find(key);
    return it == script.end() ? def : it->second;
}

// "connect" is a list such as "1,1,0": one answer a call, the last repeats.
int connectAnswer() {
    std::string list = scriptValue("connect", "0");
    std::vector<int> answers;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        answers.push_back(atoi(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str()));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    size_t i = connectCalls < answers.size() ? connectCalls : answers.size() - 1;
    ++connectCalls;
    return answers[i];
}

const char* textAnswer(const char* key, const char* def) {
    std::string v = scriptValue(key, def);
    if (v == "<null>") return nullptr;
    answerText = v;
    return answerText.c_str();
}

}  // namespace

SCLOUD_EXPORT void scTestSet(const char* key, const char* value) {
    script[key] = value;
    if (std::string(key) == "reset") {
        script.clear();
        callLog.clear();
        sentText.clear();
        sentPath.clear();
        connectCalls = 0;
    }
}
SCLOUD_EXPORT const char* scTestLog() { return callLog.c_str(); }
SCLOUD_EXPORT const char* scTestSent() { return sentText.c_str(); }
SCLOUD_EXPORT const char* scTestSentPath() { return sentPath.c_str(); }

#ifdef SCLOUD_STAND_IN_IMPORT
extern "C" __declspec(dllimport) int scBesideValue();
#endif

SCLOUD_EXPORT int SCLOUD_CALL sc_create(void) {
#ifdef SCLOUD_STAND_IN_IMPORT
    if (scBesideValue() != 1) return 0;
#endif
    logCall("create");
    return 7;
}
SCLOUD_EXPORT void SCLOUD_CALL sc_destroy(int h) { logCall("destroy " + std::to_string(h)); }
SCLOUD_EXPORT int SCLOUD_CALL sc_setCode(int h, const char* code) {
    logCall("setCode " + std::string(code ? code : "<null>"));
    return 0;
}
SCLOUD_EXPORT int SCLOUD_CALL sc_sendFile(int h, const char* path, const char* title) {
    logCall("sendFile " + std::string(title ? title : "<null>"));
    // The file's extension and size as the add-on finds it.
    std::string p = path ? path : "";
    sentPath = p;
    size_t dot = p.rfind('.');
    sentText = dot == std::string::npos ? "<no extension>" : p.substr(dot);
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (GetFileAttributesExA(p.c_str(), GetFileExInfoStandard, &a))
        sentText += " " + std::to_string(a.nFileSizeLow) + " bytes";
    else
        sentText += " missing";
    return atoi(scriptValue("send", "1").c_str());
}
SCLOUD_EXPORT int SCLOUD_CALL sc_connect(int h) {
    int r = connectAnswer();
    logCall("connect " + std::to_string(r));
    return r;
}
SCLOUD_EXPORT int SCLOUD_CALL sc_disconnect(int h) {
    logCall("disconnect");
    return atoi(scriptValue("disconnect", "0").c_str());
}
SCLOUD_EXPORT const char* SCLOUD_CALL sc_getUsername(int h) { return textAnswer("username", "tester"); }
#ifndef SCLOUD_STAND_IN_NO_SET
SCLOUD_EXPORT void SCLOUD_CALL sc_setParam(int h, const char* key, const char* value) {
    logCall("setParam " + std::string(key) + " " + value);
}
#endif
#ifndef SCLOUD_STAND_IN_NO_GET
SCLOUD_EXPORT const char* SCLOUD_CALL sc_getParam(int h, const char* key) {
    return textAnswer(key, std::string(key) == "url" ? "http://tracks.example/t/1" : "public");
}
#endif
