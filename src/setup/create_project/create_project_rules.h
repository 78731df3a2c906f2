#pragma once
// The create-project dialog's rules, apart from its window: the templates
// it offers, the rows of its recent list and the answer it gives the main
// window when it closes.

#include "framework/base/str.h"

class CStrList;

constexpr int kProjectTemplateCount = 7;
// "Empty Project" .. "Modular setup": the position is the template code.
const char* projectTemplateName(int code);

// The mode bits the dialog reads (the caller may add others).
enum { createModeTemplates = 1, createModeRecent = 2 };
// Rows of the recent list: the first lines of [recent] are looked at.
constexpr int kRecentLinesListed = 20;

typedef bool (*CFileExistsFn)(const CStr& path);

// Of the section's first kRecentLinesListed lines ("key=path"), every one
// whose path is not empty and names an existing file gives a row: the
// file's name without folder and extension, and the path itself (the row
// keeps it, so a file deleted meanwhile cannot shift a choice onto
// another project).
void recentProjectRows(const CStrList& sectionLines, CFileExistsFn exists, CStrList* names, CStrList* paths);

// What the dialog answers when it closes: 0..6 a template code, -1 a file
// to open (*path; empty opens nothing), -2 nothing (cancelled, or no list
// to choose from). mode is as the dialog ends (a recent choice turns bit 1
// into bit 2); choice is the template row (-1 none), or 0 with names
// holding the recent path alone.
int createProjectAnswer(int mode, bool ok, int choice, const CStrList& names, CStr* path);
