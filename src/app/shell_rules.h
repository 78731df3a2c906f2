#pragma once
// Small decisions of the application shell, kept apart from the windows so
// that they are tested directly: the save question, the look chosen at
// start-up, the updated notice, what a dropped file is, paths that cannot be
// used, the update link.

#include "framework/base/str.h"

// The caption of the save question and the question itself.
extern const char* const savePromptCaption;  // "tonavoQV2"
CStr savePromptText(const CStr& projectPath);

// What the export command says when no export dialog is registered (the
// program registers one at start-up).
extern const char* const exportUnavailableText;

// What a song command (render, MIDI file import or export: the verb) says
// in a project without a sequencer, such as the "Modular setup" one.
CStr noSequencerText(const char* verb);

// The folder the open and save file windows list first: the folder chosen
// last in them (at start the first project library folder), else the
// current project file's folder, else that of the project opened last, else
// the fallback (the program's folder). Only folders that exist count.
CStr fileWindowFolder(const CStr& chosen, const CStr& projectPath, const CStr& lastProject, const CStr& fallback);

// [options] "look": -2 the program folder's "default.qvl" when it exists,
// -1 the [options] "theme" file when it exists, 0 Light, else Dark.
enum CLookChoice { lookDark = 0, lookLight = 1, lookDefaultFile = 2, lookThemeFile = 3 };
CLookChoice chooseLook(int lookValue, bool defaultFileExists, bool themeFileExists);

// The program was updated: the stored release date is not empty and sorts
// before the program's.
bool isUpdatedRelease(const CStr& stored, const CStr& release);

enum CDroppedKind { droppedOther = 0, droppedProject = 1, droppedLook = 2, droppedControlSet = 3 };
CDroppedKind droppedFileKind(const CStr& path);

// A path the program's file calls (ANSI, at most MAX_PATH with its ending
// zero) cannot use: a character the code page cannot hold arrives as '?',
// which no file name contains. The message names the file ("" when the
// path is usable).
constexpr int kMaxPathLength = 259;
CStr unusablePathText(const CStr& path);

// The Help menu's manual update check, with os "win", the version, the
// version code and the release date filled in.
CStr updateCheckAddress();
extern const char* const homePageLink;
// The pages on the maker's other products that the Help handler opens by
// tag: 6 the product list, 8, 10 and 11 single products; "" for any other.
CStr productPageLink(int tag);

// "Welcome to tonavoQV 3.0".
CStr welcomeTitle();
// "tonavoQV 3.0": the main window's caption and the about box.
CStr programTitle();
