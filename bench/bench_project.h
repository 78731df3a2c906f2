#pragma once
// The project the project-file benchmarks share: 64 tracks (instrument,
// audio and drum) with 100,000 MIDI, drum and audio events and 1,000
// automation points, under a fresh root with its device components.

class CProject;

constexpr int kBenchTracks = 64;
constexpr int kBenchEvents = 100000;
constexpr int kBenchPoints = 1000;

// Adds the benchmark's sequencer to a root (its ports already made).
void addBenchSong(CProject* root);
// A new root (block size 1024) holding the benchmark's song.
CProject* buildBenchProject();
