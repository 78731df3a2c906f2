#pragma once
// How a file that names plug-ins (a preset, a clip, a copied payload) may
// load their libraries: never (a clip previewed in the browser), without a
// question and so only from the plug-in folders (a clip dropped on the
// song), or asking the user (to set the folders up, or before a library
// outside them is loaded).

enum CPluginPolicy { kPluginsNever = 0, kPluginsInFolders = 1, kPluginsAsk = 2 };
