#pragma once
// What the export run asks of the system, replaceable by tests: message
// boxes, the shell's open, the folder and save windows.

#include "framework/base/str.h"

class CAudioFile;
class CWindow;

extern int (*exportMessageBox)(CWindow* owner, CStr title, CStr text, int buttons);
extern int (*exportShellOpen)(const CStr& path);
// The folder a one-file-per-track export writes into; "" when cancelled.
extern CStr (*exportChooseFolder)(CWindow* owner);
// The file of a one-file export (the name proposed, the format's
// extension); "" when cancelled.
extern CStr (*exportChooseSavePath)(CWindow* owner, const CStr& name, const CStr& ext);
// The encoder's full path; "" is "lame.exe" beside the program.
extern CStr exportMp3Program;
// Makes the writer of a one-file export (null when the file cannot be
// made): createAudioFileForWriting, or a test's whose disk fills.
extern CAudioFile* (*exportCreateWriter)(const CStr& path);
