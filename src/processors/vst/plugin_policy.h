#pragma once
// How a file that names plug-ins (a preset, a clip, a copied payload) may
// load their libraries: never; without a question and so only from the
// plug-in folders (a clip previewed in the browser); asking only before a
// library outside the folders is loaded, never about a missing one (a clip
// dropped on the song); or asking the user both (to set the folders up, and
// before a library outside them is loaded).

enum CPluginPolicy { kPluginsNever = 0, kPluginsInFolders = 1, kPluginsAsk = 2, kPluginsAskOutside = 3 };
