/*
 * Reports a synth's read error as an engine message, or drops it without a project or main window.
 */
#include "instruments/synth_load_message.h"

#include "engine/engine_messages.h"
#include "engine/project.h"
#include "instruments/synth.h"

void showSynthLoadError(CSynth* synth, const CBlockError& error) {
    if (!synth->project || !synth->project->mainWindow) return;
    engineMessage(CStr("Error reading ") + synth->getName() + ": " + error.message());
}
