/*
 * Builds the column of controls that edits one look element and writes the user's choices straight
 * into that element. build makes a section for each property the element's flags allow; a handler
 * stores the new value, calls changed to apply and repaint it, and asks for a rebuild through
 * setElement when the choice alters which controls are needed. Rebuilding deletes the controls, so
 * it waits for a timer and is put off while a popup is open or CLookEditorBusy marks a nested
 * loop. Colour boxes hold pointers into the element, which must outlive them.
 */
#include "setup/looks/win/look_property_panel.h"

#include "engine/list_items.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color_dialog.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/divider.h"
#include "framework/gui/look.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "framework/gui/window.h"
#include "setup/looks/look_editor_rules.h"
#include "setup/looks/look_image_files.h"
#include "setup/looks/win/image_list_editor.h"

namespace {

constexpr int kRebuildDelay = 20;  // ms
constexpr int kLabelX = 8, kLabelWidth = 64, kRowHeight = 18;
constexpr int kListX = 64, kListWidth = 64, kSecondX = 136, kBoxWidth = 32;

CComboBox* addRowList(CLookPropertyPanel* panel, int x, int y, const CStrList& entries, int selected,
                      CDelegate* onChange) {
    CComboBox* list = new CComboBox(panel->window);
    for (int i = 0; i < entries.count(); ++i) list->addItem(entries.getAt(i));
    list->selected = selected;
    list->onChange = onChange;
    list->setBounds(x, y, kListWidth, kRowHeight);
    panel->addChild(list);
    return list;
}

CComboBox* addRowList(CLookPropertyPanel* panel, int x, int y, std::initializer_list<const char*> texts,
                      int selected, CDelegate* onChange) {
    CStrList entries;
    for (const char* t : texts) entries.add(CStr(t));
    return addRowList(panel, x, y, entries, selected, onChange);
}

// The box keeps `colour` as a pointer, so it must be a field of `e` or something else that lives
// as long as the box.
CColorBox* addColorBox(CLookPropertyPanel* panel, int x, int y, CLookElement* e, Color* colour) {
    CColorBox* box = new CColorBox(panel->window, panel, e, colour);
    box->setBounds(x, y, kBoxWidth, kRowHeight);
    panel->addChild(box);
    return box;
}

// Holds the editor still (no rebuild) while a handler runs a loop of its own.
class CLookEditorBusy {
public:
    // busy is a count, so holds may nest and the rebuild waits until the last one ends. A null
    // child leaves runningChild as it was, for a loop such as a message box that has no window
    // object here.
    CLookEditorBusy(CLookPropertyPanel* p, CWindow* child) : panel(p) {
        ++panel->busy;
        if (child) panel->runningChild = child;
    }
    ~CLookEditorBusy() {
        --panel->busy;
        panel->runningChild = nullptr;
    }
    CLookEditorBusy(const CLookEditorBusy&) = delete;
    CLookEditorBusy& operator=(const CLookEditorBusy&) = delete;

private:
    CLookPropertyPanel* panel;
};

}  // namespace

CLookPropertyPanel::CLookPropertyPanel(CWindow* w) : CPanel(w) {
    name = "lookeditor";
    onDrop = new CMouseDelegate(this, &CLookPropertyPanel::onDropFiles);
}

CLookPropertyPanel::~CLookPropertyPanel() {
    // A rebuild may still be pending, and its tick must not reach a deleted panel.
    if (window && window->app) window->app->stopTimer(this);
}

CLook* CLookPropertyPanel::look() const { return window && window->app ? window->app->look : nullptr; }

void CLookPropertyPanel::paint(CCanvas* canvas, CRect r) {
    drawRoundFrame(canvas, lookPanel.fillColor, r);
    CPanel::paint(canvas, r);
}

void CLookPropertyPanel::setElement(CLookElement* e) {
    element = e;
    // Several requests before the tick end in one rebuild, for the element set last. Null is
    // allowed and leaves the panel empty.
    rebuildPending = true;
    // Later, so that the control whose handler asked has returned first.
    if (window && window->app) window->app->startTimer(this, kRebuildDelay, false);
}

void CLookPropertyPanel::timer() {
    if (!rebuildPending) return;
    // An open palette menu calls back into a CColorBox of this panel, and a nested dialog returns
    // into one, so deleting the controls now would pull them from under running code. The timer is
    // set again and the request stays pending.
    const bool popupOpen = window && window->app && window->app->popups->count > 0;
    if (busy > 0 || popupOpen) {
        window->app->startTimer(this, kRebuildDelay, false);
        return;
    }
    build();
}

int CLookPropertyPanel::addRowLabel(int y, const char* text) {
    CLabel* l = addTextLabel(this, kLabelX, y, kLabelWidth, CStr(text));
    l->alignment = textLeft;
    return y;
}

void CLookPropertyPanel::addDivider(int y) {
    CDivider* d = new CDivider(window);
    d->orientation = dividerHorizontal;
    d->setBounds(kLabelX, y, width - 2 * kLabelX, 5);
    d->setAnchors(anchorStretchX, kLabelX, 0);
    addChild(d);
}

void CLookPropertyPanel::build() {
    rebuildPending = false;
    ++buildCount;
    // Frees the old controls, so build must not be called from one of their handlers; those go
    // through setElement.
    deleteChildren();
    CLookElement* e = element;
    if (e) {
        const int32_t flags = e->flags;
        int y = 8;
        if (flags & lookHasShape) {
            addRowLabel(y, "Shape");
            addRowList(this, kListX, y, {"Edgy", "Round"}, e->shape,
                       new CDelegate(this, &CLookPropertyPanel::onShape))->name = "shape";
            addDivider(y + 24);
            y += 32;
        }
        if (flags & lookHasFill) {
            addRowLabel(y, "Fill");
            CStrList fills;
            lookFillEntries(flags, &fills);
            addRowList(this, kListX, y, fills, lookFillPosition(flags, e->fill),
                       new CDelegate(this, &CLookPropertyPanel::onFill))->name = "fill";
            // By the fill the element holds, which is what it paints, also
            // where the list offers "Solid" only.
            const int32_t kind = e->fill;
            if (kind == lookFillSolid) {
                addColorBox(this, kSecondX, y, e, &e->fillColor)->name = "fillcolor";
            } else if (kind == lookFillTexture) {
                addRowList(this, kSecondX, y, {"Glossy", "Gradient"},
                           e->texture == lookTextureGradient ? 1 : 0,
                           new CDelegate(this, &CLookPropertyPanel::onTexture))->name = "texture";
                y += 24;
                if (e->texture == lookTextureGradient) {
                    addColorBox(this, kListX, y, e, &e->fillColor)->name = "fillcolor";
                    addColorBox(this, 100, y, e, &e->fillColor2)->name = "fillcolor2";
                    y += 24;
                    CStrList directions;
                    for (const char* d : kLookDirectionNames) directions.add(CStr(d));
                    addRowList(this, kListX, y, directions, lookDirectionPosition(e->fillAlign),
                               new CDelegate(this, &CLookPropertyPanel::onDirection))->name = "direction";
                } else {
                    addColorBox(this, kListX, y, e, &e->fillColor)->name = "fillcolor";
                    CLookSlider* slider = new CLookSlider(window, e);
                    slider->name = "effect";
                    // The element keeps 0..1 and the slider whole percents: 0.25 shows as 25, and
                    // onEffect divides by 100 on the way back.
                    slider->value = lookEffectPercent(e->effect);
                    slider->onChange = new CDelegate(this, &CLookPropertyPanel::onEffect);
                    slider->setBounds(104, y, 48, kRowHeight);
                    addChild(slider);
                }
            } else if (kind == lookFillImage) {
                CButton* images = new CButton(window);
                images->name = "images";
                images->caption = "...";
                images->setBounds(kSecondX, y, kBoxWidth, kRowHeight);
                images->onChange = new CDelegate(this, &CLookPropertyPanel::openImageList);
                addChild(images);
            }
            addDivider(y + 24);
            y += 32;
        }
        if (flags & lookHasFrame) {
            addRowLabel(y, "Frame");
            // A frame value other than 1 shows as "None" and gets no colour box; the separator
            // below works the same way.
            addRowList(this, kListX, y, {"None", "Solid"}, e->frame == 1 ? 1 : 0,
                       new CDelegate(this, &CLookPropertyPanel::onFrame))->name = "frame";
            if (e->frame == 1) addColorBox(this, kSecondX, y, e, &e->frameColor)->name = "framecolor";
            addDivider(y + 24);
            y += 32;
        }
        if (flags & lookHasSeparator) {
            addRowLabel(y, "Separator");
            addRowList(this, kListX, y, {"None", "Solid"}, e->separator == 1 ? 1 : 0,
                       new CDelegate(this, &CLookPropertyPanel::onSeparator))->name = "separator";
            if (e->separator == 1) addColorBox(this, kSecondX, y, e, &e->separatorColor)->name = "separatorcolor";
            addDivider(y + 24);
            y += 32;
        }
        if (flags & lookHasText) {
            addRowLabel(y, "Text");
            addColorBox(this, kListX, y, e, &e->textColor)->name = "textcolor";
            addDivider(y + 24);
            y += 32;
        }
        if (flags & lookHasSymbol) {
            addRowLabel(y, "Decoration");
            addColorBox(this, kListX, y, e, &e->symbolColor)->name = "symbolcolor";
            addDivider(y + 24);
        }
    }
    layout();
    repaint();
}

// With `apply` the look applies the element again before the repaint. Handlers that write the
// element's fields directly pass true, while onShape, which goes through setShape, passes false.
void CLookPropertyPanel::changed(bool apply) {
    CLook* l = look();
    if (apply && l && element) l->applyElement(element);
    if (window && window->app) window->app->repaintAll();
}

void CLookPropertyPanel::onShape(CControl* list) {
    if (!element) return;
    element->setShape(static_cast<CComboBox*>(list)->selected == 1 ? 1 : 0);
    changed(false);
}

void CLookPropertyPanel::onFill(CControl* list) {
    if (!element) return;
    const int position = static_cast<CComboBox*>(list)->selected;
    // Without this check a list with nothing selected (-1) could be turned into kind 0 or -1 by
    // lookFillKindAt.
    if (position < 0) return;
    element->fill = lookFillKindAt(element->flags, position);
    changed(true);
    // The controls beside and below the list depend on the fill. The rebuild comes later, because
    // `list` is one of the controls it deletes.
    setElement(element);
}

void CLookPropertyPanel::onTexture(CControl* list) {
    if (!element) return;
    element->texture = static_cast<CComboBox*>(list)->selected == 1 ? lookTextureGradient : lookTextureGlossy;
    changed(true);
    setElement(element);
}

void CLookPropertyPanel::onEffect(CControl* box) {
    if (!element) return;
    // No rebuild follows: the same controls still fit, and the slider the user is moving must stay
    // in place.
    element->effect = (float)static_cast<CValueBox*>(box)->value / 100.0f;
    changed(true);
}

void CLookPropertyPanel::onDirection(CControl* list) {
    if (!element) return;
    const int position = static_cast<CComboBox*>(list)->selected;
    // The position indexes kLookDirections directly, so both ends are checked.
    if (position < 0 || position >= kLookDirectionCount) return;
    element->fillAlign = kLookDirections[position];
    changed(true);
}

void CLookPropertyPanel::onFrame(CControl* list) {
    if (!element) return;
    element->frame = static_cast<CComboBox*>(list)->selected == 1 ? 1 : 0;
    changed(true);
    setElement(element);
}

void CLookPropertyPanel::onSeparator(CControl* list) {
    if (!element) return;
    element->separator = static_cast<CComboBox*>(list)->selected == 1 ? 1 : 0;
    changed(true);
    setElement(element);
}

void CLookPropertyPanel::onDropFiles(CControl*, int, int, int) {
    CList* dragged = window && window->app ? window->app->dragItems() : nullptr;
    if (!element || !dragged || !(element->flags & lookOffersImage)) return;
    // The paths first: what the drop adds may run a message box.
    CStrList paths;
    for (CDropItem* d : listItems<CDropItem>(*dragged))
        if (d->kind == 0 && pathExt(d->path).lower() == ".png") paths.add(d->path);
    for (int i = 0; i < paths.count(); ++i) {
        // addImageFiles refuses an element whose fill is not an image, so the kind is set first.
        // With several files, those that load join the list and the last of them stays on the
        // element.
        element->fill = lookFillImage;
        addImageFiles(paths.getAt(i));
    }
}

void CLookPropertyPanel::addImageFiles(const CStr& path) {
    CLook* l = look();
    if (!l || !element || element->fill != lookFillImage) return;
    CStr error;
    CLookImage* image = loadLookImageFile(path, &error);
    if (!image) {
        // The message box runs its own loop; the hold keeps a rebuild from happening inside it.
        CLookEditorBusy hold(this, nullptr);
        messageBox(window, CStr("Error"), error, 1);
        return;
    }
    element->setFillImage(image);
    l->images.add(image);
    l->changed();
    window->app->repaintAll();
}

void CLookPropertyPanel::openImageList(CControl* button) {
    CLook* l = look();
    if (!l || !element || !window || !window->app) return;
    // Kept apart from `element`, which setElement may change while the modal window runs.
    CLookElement* e = element;
    CImageListEditor* editor = new CImageListEditor(window->app, window, l, e);
    CLookEditorBusy hold(this, editor);
    const int current = e->fillImage ? l->images.indexOf(e->fillImage) : -1;
    if (current >= 0) {
        editor->selected = current;
        editor->repaint();
    }
    const CPoint origin = window->getPosition(false);
    const CPoint at = window->controlOrigin(button);
    editor->move(origin.x + at.x, origin.y + at.y + button->height);
    editor->showModal();
    // The row is checked again because Delete in the editor can leave `selected` past the end of
    // the list.
    if (editor->confirmed && editor->selected >= 0 && editor->selected < l->images.count) {
        e->setFillImage(static_cast<CLookImage*>(l->images.getAt(editor->selected)));
        l->changed();
        window->app->repaintAll();
    }
    delete editor;
}

CColorBox::CColorBox(CWindow* w, CLookPropertyPanel* ed, CLookElement* e, Color* c)
    : CButton(w), editor(ed), element(e), colour(c) {}

void CColorBox::paint(CCanvas* canvas, CRect r) {
    // -1 is treated as black, here and as the dialog's start colour in askColor.
    fillRoundRect(canvas, *colour == -1 ? colorBlack : *colour, r);
    drawRoundFrame(canvas, lookValue.fillColor, r);
    canvas->drawText(lookValue.textColor, CStr("..."), makeRect(r.left, r.top, r.left + 24, r.bottom), 0);
    drawArrow(canvas, lookButton.textColor, makeRect(r.right - 16, r.top, r.right, r.bottom), arrowDown, 3);
}

// `chosen` is written even when the dialog is cancelled, so callers must go by the result and not
// by the colour.
bool CColorBox::askColor(Color start, Color* chosen) {
    CColorDialog* d = new CColorDialog(window, CStr("Color"));
    CLookEditorBusy hold(editor, d);
    const Color c = start == -1 ? colorBlack : start;
    // Red is the lowest byte: 0x302010 gives red 0x10, green 0x20 and blue 0x30.
    d->setColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    const bool ok = d->runModal();
    *chosen = makeColor(d->red, d->green, d->blue);
    delete d;
    return ok;
}

void CColorBox::mouseUp(int x, int y, int buttons) {
    repaint();
    if (!(buttons & mouseLeft) || x < 0 || y < 0 || x >= width || y >= height || !window || !window->app) return;
    CLook* l = editor->look();
    if (!l) return;
    // The arrow's strip opens the palette: in a box 32 wide that is x from 17 to 31. With an empty
    // palette the strip opens the dialog like the rest of the box.
    if (x > width - 16 && l->paletteCount > 0) {
        CMenu* menu = new CMenu(window->app, window);
        menu->name = "palette";
        menu->addItem(menuItemNormal, CStr("Replace"), new CDelegate(this, &CColorBox::onReplace));
        menu->addItem(menuItemSeparator, CStr(), nullptr);
        for (int i = 0; i < l->paletteCount; ++i) {
            CMenuItem* item = menu->addItem(menuItemNormal, CStr(), new CDelegate(this, &CColorBox::onPaletteItem));
            // The tag carries the palette index to onPaletteItem and paintPaletteItem, which read
            // it back and check it against the palette's size.
            item->tag = i;
            item->onItemPaint = new CMenuItemPaintDelegate(this, &CColorBox::paintPaletteItem);
        }
        const CPoint origin = window->getPosition(false);
        const CPoint at = window->controlOrigin(this);
        menu->move(origin.x + at.x, origin.y + at.y + height);
        // Without the hold a tick could delete this box, and with it the target of the menu's
        // delegates.
        CLookEditorBusy hold(editor, menu);
        menu->showPopup();
        delete menu;
        return;
    }
    Color chosen;
    if (!askColor(*colour, &chosen)) return;
    *colour = chosen;
    editor->changed(true);
}

void CColorBox::paintPaletteItem(CMenuItemPaint* p) {
    CLook* l = editor->look();
    if (!p || !p->item || !l) return;
    p->proceed = false;
    const int i = p->item->tag;
    if (i < 0 || i >= l->paletteCount) return;
    const CRect r = makeRect(p->rect.left + 2, p->rect.top + 2, p->rect.right - 2, p->rect.bottom - 2);
    p->canvas->fillRect(l->paletteColors[i], r);
    CMenu* menu = static_cast<CMenu*>(p->item->window);
    if (menu && menu->itemAt(menu->selected) == p->item) p->canvas->frameRect(lookMenuSel.textColor, r);
}

void CColorBox::onPaletteItem(CControl* item) {
    CLook* l = editor->look();
    if (!item || !l || item->tag < 0 || item->tag >= l->paletteCount) return;
    *colour = l->paletteColors[item->tag];
    editor->changed(true);
}

void CColorBox::onReplace(CControl*) {
    CLook* l = editor->look();
    if (!l) return;
    // The menu closes first: the dialog runs after the popup's loop.
    window->app->closePopups(nullptr);
    // Copied before the dialog runs, as the field may change meanwhile, and replaceColor must be
    // given the colour the user started from.
    const Color old = *colour;
    Color chosen;
    if (!askColor(old, &chosen)) return;
    l->replaceColor(old, chosen);
    window->app->repaintAll();
}

// The range is whole percent, matching lookEffectPercent and the division by 100 in onEffect.
CLookSlider::CLookSlider(CWindow* w, CLookElement* e) : CValueBox(w), element(e) {
    minValue = 0;
    maxValue = 100;
}
