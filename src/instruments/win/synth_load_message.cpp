/*
 * Shows a synth's read error in a message box on the project's main window, or nothing without
 * that window.
 */
#include "instruments/synth_load_message.h"

#include "engine/comp_panel.h"
#include "engine/project.h"
#include "framework/gui/message_box.h"
#include "instruments/synth.h"

void showSynthLoadError(CSynth* synth, const CBlockError& error) {
    if (!synth->project || !synth->project->mainWindow) return;
    messageBox(synth->project->mainWindow, CStr("Error reading ") + synth->getName(), error.message(), 1);
}
