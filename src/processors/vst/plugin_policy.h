#pragma once
// How a file that names plug-ins (a preset, a clip, a copied payload) may
// load their libraries: never (a clip previewed in the browser, or a copy
// of a plug-in that stayed closed), only from the plug-in folders, or
// asking the user before a library outside them is loaded.

enum CPluginPolicy { kPluginsNever = 0, kPluginsInFolders = 1, kPluginsAsk = 2 };
