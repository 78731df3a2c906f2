#include "framework/gui/key_names.h"

#include "framework/gui/key_codes.h"

namespace {

struct KeyName {
    int32_t code;
    const char* name;
};

// The named keys. The arrows, Backspace, Tab, Escape and the menu key are
// named too, so that a command bound to one of them shows its key and
// reads it back unchanged when the name is taken from the key field.
const KeyName kKeyNames[] = {
    {keyHome, "HOME"},       {keyEnd, "END"},          {keyDelete, "DEL"},      {keyReturn, "ENTER"},
    {keyPageUp, "PAGEUP"},   {keyPageDown, "PAGEDOWN"}, {keyInsert, "INSERT"},  {keyMultiply, "*"},
    {' ', "SPACE"},          {keyLeft, "LEFT"},        {keyUp, "UP"},           {keyRight, "RIGHT"},
    {keyDown, "DOWN"},       {keyBackspace, "BACKSPACE"}, {keyTab, "TAB"},      {keyEscape, "ESC"},
    {keyApps, "APPS"},
};

const int32_t kFunctionKeys = 12;  // F1 -15 .. F12 -26

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CStr keyCodeToName(int32_t key) {
    for (const KeyName& k : kKeyNames)
        if (k.code == key) return CStr(k.name);
    if (key <= keyF1 && key > keyF1 - kFunctionKeys) return CStr("F") + intToStr(keyF1 - key + 1);
    // Character keys are the bytes of the code page.
    if (key > 0 && key < 256) return CStr(upperAscii(static_cast<char>(key)));
    return CStr();
}

int32_t keyNameToCode(const CStr& name) {
    const CStr upper = name.upper();
    if (upper == "RETURN") return keyReturn;
    for (const KeyName& k : kKeyNames)
        if (upper == k.name) return k.code;
    for (int32_t i = 1; i <= kFunctionKeys; ++i)
        if (upper == CStr("F") + intToStr(i)) return keyF1 - (i - 1);
    // The byte as unsigned: a signed one at 0x80 and above would turn into
    // the negative code of a named key (0xF1 into F1).
    if (upper.length() == 1) return static_cast<unsigned char>(upper.text()[0]);
    return 0;
}

CStr keyCombinationName(int32_t key, int32_t modifiers, const char* separator) {
    const CStr name = keyCodeToName(key);
    if (name.isEmpty()) return name;
    CStr text;
    const struct {
        int32_t bit;
        const char* name;
    } kModifiers[] = {{modCtrl, "CTRL"}, {modShift, "SHIFT"}, {modAlt, "ALT"}};
    for (const auto& m : kModifiers)
        if (modifiers & m.bit) text = text + CStr(m.name) + CStr(separator);
    return text + name;
}
