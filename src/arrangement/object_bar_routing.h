#pragma once
// The track bar's routing fields: which pin a field shows and the text it
// paints (the connected sources, or the destinations), and the sources an
// audio input's menu offers. Pure; walks the component graph under the
// model lock.

#include <vector>

#include "framework/base/str.h"

class CBase;
class CProject;
class CSequencer;
class CTrack;

// The routing fields of the track bar, by their tag.
enum { kRoutingAudioInput = 1, kRoutingOutputChannel, kRoutingMidiOutput };

// Every output channel of the project's components but the sequencer and
// Audio Out, with its menu text (the channel's name added when it differs).
void audioSources(CProject* root, std::vector<CBase*>* pins, std::vector<CStr>* texts);
// The track's pin a field of that kind shows, or null.
CBase* routingPin(CTrack* track, int kind);
// The field's text: the connected sources joined by ", ", or the
// destinations joined by " + " (for a MIDI output the components it feeds).
CStr routingFieldText(CSequencer* seq, CTrack* track, int kind);
// An input field's text: the source pin's name of every cable into the
// track's first MIDI input (midi) or first audio input, in the order of the
// cables, joined by ", ".
CStr inputFieldText(CSequencer* seq, CTrack* track, bool midi);
