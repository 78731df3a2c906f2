/*
 * Sets the cursor of the sequencer's editor to 2 while busy and back to 1 afterwards, and does
 * nothing without a sequencer or an editor.
 */
#include "sequencer/files/busy_cursor.h"

#include "engine/comp_panel.h"
#include "sequencer/model/sequencer.h"

void showSongBusyCursor(CSequencer* sequencer, bool busy) {
    if (sequencer && sequencer->editor) sequencer->editor->setCursor(busy ? 2 : 1);
}
