#pragma once
// The File menu's "Import MIDI file..." and "Export to MIDI file...".

class CMainWindow;

void importMidiFileCommand(CMainWindow* window);
void exportMidiFileCommand(CMainWindow* window);
