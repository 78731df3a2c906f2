#pragma once
// The toolbar controls that component windows share (the synthesizer's and
// the plug-in's): the program chooser and the MIDI channel filter box. The
// caller places them and attaches its own delegates.

class CComboBox;
class CValueBox;
class CWindow;

// A 160 x 18 spin box at (x, 2) whose entries come from its owner's
// delegates (entry count, entry text, change, menu square).
CComboBox* newProgramChooser(CWindow* window, int x);
// Makes a box of the caller's own class such a chooser; returns it.
CComboBox* setUpProgramChooser(CComboBox* box, int x);
// A 32 x 18 box for the channels -1 (all) to 15, shown from 1, dragged at
// 8 pixels a step, at (x, 0) of its panel.
CValueBox* newChannelBox(CWindow* window, int x, int value);
