#pragma once
// The favourites: the settings section [favorites], one line per entry,
// newest first, "index:category=value". Category 0 is a plug-in library
// (the value its file name: the plug-in loader finds it in the plug-in
// folders), 1 a loop, clip or MIDI file, 2 a sample (both by full path).
// The index is rewritten on every change and never read.

#include <cstdint>

#include "framework/base/str.h"

class CBrowserNode;
class CStrList;

enum CFavoriteCategory : int32_t { kFavoritePlugin = 0, kFavoriteLoop = 1, kFavoriteSample = 2 };
extern const char* const kFavoritesSection;

// The category a node of that kind and path goes to, -1 for none:
// plug-in nodes and ".DLL" files 0, ".QVC|.REX|.RX2|.MID" files 1,
// ".WAV|.AIF|.AIFF|.MP3|.SF2" files 2 (extensions in any case).
int32_t favoriteCategory(int32_t kind, const CStr& path);

// The section after adding the value at the top: an entry with the same
// value in any letter case moves up instead of staying twice. Lines
// without "=" hold no entry and go.
void favoriteLinesAdding(const CStrList& old, int32_t category, const CStr& value, CStrList* out);
// The section without the entries of that value (any letter case).
void favoriteLinesRemoving(const CStrList& old, const CStr& value, CStrList* out);

// Adds the node's file to the settings file; false when it fits no
// category (nothing written).
bool addToFavorites(int32_t kind, const CStr& path);
void removeFromFavorites(const CStr& value);

// The "Favorites" branch: up to three groups (kind 23) "Plugins", "Loops &
// clips" and "Samples", present only with entries, in the section's order.
// Keys without ":" or with a number below 0 after it are skipped; reading
// never writes the file.
void fillFavoritesFromLines(CBrowserNode* node, const CStrList& lines);
void fillFavorites(CBrowserNode* node);
