#pragma once
// Installing the built-in looks in the running program: the look changes
// and every window repaints.

class CApp;
class CProject;

// The project root is passed by the callers and not used.
void buildLightLook(CApp* app, CProject* project);
void buildDarkLook(CApp* app, CProject* project);

class CStr;
// The folder whose "default.qvl" the Looks page offers: the program's.
// Tests point it elsewhere.
extern CStr (*looksProgramFolder)();
