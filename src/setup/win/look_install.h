#pragma once
// Installing the built-in looks in the running program: the look changes
// and every window repaints.

class CApp;
class CProject;

// The project root is passed by the callers and not used.
void buildLightLook(CApp* app, CProject* project);
void buildDarkLook(CApp* app, CProject* project);
