#include "app/startup_look.h"

#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/look.h"
#include "setup/looks/builtin_looks.h"
#include "setup/looks/look_files.h"

CStartupLook installStartupLook(CLook* look, const CStr& settingsFile, const CStr& programFolder) {
    CStartupLook result;
    CIniFile ini(settingsFile);
    const int value = ini.readInt(CStr("options"), CStr("look"), -2);
    const CStr defaultLook = programFolder + CStr("default.qvl");
    const CStr theme = value == -1 ? ini.readString(CStr("options"), CStr("theme"), CStr()) : CStr();
    // Folders "exist" too; only a file can be a look.
    auto isFile = [](const CStr& path) { return !path.isEmpty() && fileExists(path) && !isDirectory(path); };
    result.choice = chooseLook(value, isFile(defaultLook), isFile(theme));
    const CStr file = result.choice == lookDefaultFile ? defaultLook : result.choice == lookThemeFile ? theme : CStr();
    if (!file.isEmpty()) {
        if (loadLookFile(look, file)) return result;
        // An existing file that is no look: the outcome of loading it all
        // the same (the defaults, and whatever records it holds), its path
        // kept; the user is told.
        result.failedFile = file;
        look->load(file);
        return result;
    }
    installBuiltinLook(look, result.choice == lookLight ? builtinLookLight : builtinLookDark);
    return result;
}
