/*
 * Keeps the favourites as text lines in the settings file and builds tree nodes from them. A
 * change reads the whole section, makes a new list with favoriteLinesAdding or
 * favoriteLinesRemoving, which touch no file themselves, and writes that list back as a whole.
 * favoriteCategory decides from a node's kind and path where an entry belongs, and with that
 * whether it can be added at all. fillFavorites goes the other way, from the lines to group and
 * entry nodes.
 */
#include "setup/browser/browser_favorites.h"

#include <cstring>

#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "setup/browser/browser_node.h"

const char* const kFavoritesSection = "favorites";

namespace {

// The entries of these lists must be upper case and keep their dot, because extensionListed
// compares them byte for byte with the upper-cased extension.
const char* const kPluginExtensions = ".DLL";
const char* const kLoopExtensions = ".QVC|.REX|.RX2|.MID";
const char* const kSampleExtensions = ".WAV|.AIF|.AIFF|.MP3|.SF2";

struct CFavoriteLine {
    CStr key;
    CStr value;
    bool hasValue = false;
};

CFavoriteLine splitFavoriteLine(const CStr& line) {
    CFavoriteLine l;
    // Split at the first "=", so a path may hold one itself: "0:1=C:\a=b.mid" gives the key "0:1"
    // and the value "C:\a=b.mid".
    const int eq = line.find("=");
    if (eq < 0) {
        l.key = line.trim();
        return l;
    }
    l.key = line.mid(0, eq).trim();
    l.value = line.mid(eq + 1, -1).trim();
    l.hasValue = true;
    return l;
}

// The number after ":", or the whole key read as a number without one.
int32_t keyCategory(const CStr& key) {
    // "3:2" gives 2, and so does a bare "2", which is then written back with an index and a colon.
    const int colon = key.find(":");
    return strToInt(colon < 0 ? key : key.mid(colon + 1, -1));
}

void appendFavorite(CStrList* out, int32_t category, const CStr& value) {
    // The index is the number of lines already in out, so a list built from empty is numbered 0,
    // 1, 2 without gaps.
    out->add(intToStr(out->count()) + CStr(":") + intToStr(category) + CStr("=") + value);
}

void writeFavorites(const CStrList& lines) {
    // One write; an empty list leaves the section deleted.
    CIniFile(settingsFilePath()).replaceSection(CStr(kFavoritesSection), lines);
}

void readFavorites(CStrList* lines) { CIniFile(settingsFilePath()).readSection(CStr(kFavoritesSection), lines); }

// Whole entries of the "|" list, in any case: a substring test would take a
// project's ".QV" for a clip's ".QVC".
bool extensionListed(const CStr& name, const char* list) {
    const CStr ext = pathExt(name).upper();
    if (ext.isEmpty()) return false;
    const char* p = list;
    const int n = ext.length();
    while (*p) {
        const char* end = std::strchr(p, '|');
        const int len = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
        if (len == n && std::strncmp(p, ext.text(), n) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

}  // namespace

int32_t favoriteCategory(int32_t kind, const CStr& path) {
    if (kind == kNodePlugin) return kFavoritePlugin;
    // Folders, components and pool files end here, whatever their path looks like.
    if (kind != kNodeFile) return -1;
    const CStr name = pathFileName(path);
    if (extensionListed(name, kPluginExtensions)) return kFavoritePlugin;
    if (extensionListed(name, kLoopExtensions)) return kFavoriteLoop;
    if (extensionListed(name, kSampleExtensions)) return kFavoriteSample;
    return -1;
}

void favoriteLinesAdding(const CStrList& old, int32_t category, const CStr& value, CStrList* out) {
    // Goes first and so gets index 0; the old entries follow in their order, renumbered from 1.
    appendFavorite(out, category, value);
    const CStr lowered = value.lower();
    for (const CStr& line : strListItems(old)) {
        const CFavoriteLine l = splitFavoriteLine(line);
        if (!l.hasValue || l.value.lower() == lowered) continue;
        appendFavorite(out, keyCategory(l.key), l.value);
    }
}

void favoriteLinesRemoving(const CStrList& old, const CStr& value, CStrList* out) {
    const CStr lowered = value.lower();
    for (const CStr& line : strListItems(old)) {
        const CFavoriteLine l = splitFavoriteLine(line);
        if (!l.hasValue || l.value.lower() == lowered) continue;
        appendFavorite(out, keyCategory(l.key), l.value);
    }
}

bool addToFavorites(int32_t kind, const CStr& path) {
    const int32_t category = favoriteCategory(kind, path);
    if (category < 0 || path.isEmpty()) return false;
    // A plug-in is kept by its library's name: the loader looks it up in
    // the plug-in folders.
    const CStr value = category == kFavoritePlugin ? pathFileName(path) : path;
    CStrList old, lines;
    readFavorites(&old);
    favoriteLinesAdding(old, category, value, &lines);
    writeFavorites(lines);
    return true;
}

// The value must have the stored form, which for a plug-in is the bare file name: a full path
// would match no line. The section is rewritten even when nothing matched.
void removeFromFavorites(const CStr& value) {
    CStrList old, lines;
    readFavorites(&old);
    favoriteLinesRemoving(old, value, &lines);
    writeFavorites(lines);
}

void fillFavoritesFromLines(CBrowserNode* node, const CStrList& lines) {
    node->clear();
    static const char* const kGroupNames[3] = {"Plugins", "Loops & clips", "Samples"};
    CBrowserNode* groups[3] = {nullptr, nullptr, nullptr};
    for (const CStr& line : strListItems(lines)) {
        const CFavoriteLine l = splitFavoriteLine(line);
        const int colon = l.key.find(":");
        int category = -1;
        // Stricter than keyCategory: the text after the colon must be a number as a whole and lie
        // within 0 to 2, since it indexes the two arrays above.
        if (colon < 0 || !parseWholeInt(l.key.mid(colon + 1, -1), &category) || category < 0 || category > 2)
            continue;
        // Made at its first entry, so a group without entries never exists.
        if (!groups[category]) groups[category] = new CBrowserNode(CStr(kGroupNames[category]), kNodeFavoriteGroup);
        CBrowserNode* group = groups[category];
        const bool plugin = category == kFavoritePlugin;
        const CStr name = plugin ? pathChangeExt(l.value, CStr()) : pathFileName(l.value);
        CBrowserNode* entry = group->addInheritingChild(name, plugin ? kNodePlugin : kNodeFile);
        // Keeps the value as stored, extension included, though a plug-in's shown name has lost
        // it.
        entry->path = l.value;
        entry->expandable = false;
    }
    // Attached only now, so the groups stand in category order even if the first line is a sample.
    for (CBrowserNode* group : groups)
        if (group) node->addNode(group);
}

void fillFavorites(CBrowserNode* node) {
    CStrList lines;
    readFavorites(&lines);
    fillFavoritesFromLines(node, lines);
}
