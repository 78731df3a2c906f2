#pragma once
// What an effect panel's widget holds when it calls its handler: a value
// box's integer value, or a list's selected index.

#include "framework/gui/combo_box.h"
#include "framework/gui/value_box.h"

inline int boxValue(CControl* sender) { return sender ? static_cast<CValueBox*>(sender)->getValue() : 0; }
inline int listIndex(CControl* sender) { return sender ? static_cast<CComboBox*>(sender)->selected : 0; }
