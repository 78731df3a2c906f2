#pragma once
// The main window's project writer and reader. The project file's full
// writer and reader register here; until one does, the short form below
// is used: the magic, "bpm", "loop", every component block and the cables.

class CProject;
class CStream;

typedef bool (*CProjectWriter)(void* mainWindow, CProject* project, CStream* stream);
typedef void (*CProjectReader)(void* mainWindow, CProject* project, CStream* stream);
void setProjectFileHandlers(CProjectWriter writer, CProjectReader reader);
CProjectWriter projectWriter();
CProjectReader projectReader();

// The short form.
bool writeProjectBasic(void* mainWindow, CProject* project, CStream* stream);
// False when the stream is not a project file (the project is untouched);
// else the project is cleared by clearFirst and the blocks are read.
bool readProjectBasic(CProject* project, CStream* stream, void (*clearFirst)(void*), void* context);
