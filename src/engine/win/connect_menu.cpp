#include "engine/connect_menu.h"

#include "framework/gui/menu.h"

CMenu* buildConnectMenu(CBase* pin, CMenu* menu, CStr title, CList* items, bool asSubMenu) {
    if (!menu || !items || !collectConnectItems(pin, items)) return nullptr;
    CMenu* target = asSubMenu ? menu->addSubMenu(title) : menu;
    if (!target) return nullptr;
    CListNode* n = nullptr;
    while (CConnectItem* it = static_cast<CConnectItem*>(items->next(n))) {
        if (it->separatorBefore) target->addItem(menuItemSeparator, CStr(), nullptr);
        CMenuItem* m = target->addItem(menuItemNormal, it->name, nullptr);
        if (!m) continue;
        m->checkMark = it->checked;
        // The item's control stays disabled so that presses reach the menu;
        // a disabled entry ("Empty") is one its handler ignores.
        m->data = items->indexOf(it);
    }
    return target;
}
