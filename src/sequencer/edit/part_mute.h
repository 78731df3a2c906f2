#pragma once
// The song view's part mute, made between blocks (the caller queues it).

class CSequencer;

// Mutes the selected parts of the current lanes that play and unmutes
// those that are muted. A part muted while it sounds ends its notes, clips
// and drum hits at once; either way its lane primes it again at the song
// position.
void toggleSelectedPartsMute(CSequencer* sequencer);
