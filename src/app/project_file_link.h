#pragma once
// A seam in front of the main window's project writer and reader: tests
// put failing ones here. Null (the default) uses the project file's own.

class CProject;
class CStream;

typedef bool (*CProjectWriter)(void* mainWindow, CProject* project, CStream* stream);
typedef void (*CProjectReader)(void* mainWindow, CProject* project, CStream* stream);
void setProjectFileHandlers(CProjectWriter writer, CProjectReader reader);
CProjectWriter projectWriter();
CProjectReader projectReader();
