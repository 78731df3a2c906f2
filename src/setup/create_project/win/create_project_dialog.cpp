/*
 * Shows the modal create-project window, with a logo, a template list, a box of recent projects
 * and a startup tick, and turns the user's choice into one number and perhaps a path.
 * runCreateProjectDialog sets the mode after construction and then calls build again, so build has
 * to replace everything it made before. Choosing a recent file ends in close, which settles mode
 * and choice before the base class closes; answer reads them once the modal loop is over. The
 * settings file supplies the last template, the recent paths and the tick, and takes back the
 * template and the tick.
 */
#include "setup/create_project/win/create_project_dialog.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/list_box.h"
#include "framework/gui/look_elements.h"
#include "setup/create_project/create_project_rules.h"

// The dialog whose modal loop is innermost, or null; runCreateProjectDialog sets and restores it.
CCreateProjectDialog* CCreateProjectDialog::running = nullptr;

namespace {

constexpr int kDialogWidth = 430, kDialogHeight = 272;
constexpr int kListWidth = 192, kListMargin = 16, kListTop = 36, kListBottom = 56;
constexpr int kRecentWidth = 152, kRecentHeight = 34, kRecentRows = 20;
constexpr int kRecentGap = 16, kRecentListInset = 8, kRecentListHeight = 18;
constexpr int kCheckHeight = 26, kCheckBottom = 8;
constexpr int kLogoX = 16, kLogoY = 8, kLogoGap = 24;

const CStr kOptions("options");
const CStr kStartWith("startwith");

// A folder of that name does not count as a project file.
bool cpdFileExists(const CStr& path) { return fileExists(path) && !isDirectory(path); }

template <typename T>
T* cpdPlace(CPanel* panel, T* c, int x, int y, int w, int h) {
    c->setBounds(x, y, w, h);
    panel->addChild(c);
    return c;
}

}  // namespace

CStartupCheckBox::CStartupCheckBox(CWindow* w) : CControl(w) {}

void CStartupCheckBox::paint(CCanvas* canvas, CRect r) {
    const Color text = lookWinBkgnd.textColor;
    // A 16 x 16 frame at (4, 4), one pixel in.
    const CRect box = makeRect(r.left + 5, r.top + 5, r.left + 19, r.top + 19);
    drawRoundFrame(canvas, lookPanel.fillColor, box);
    if (ticked) drawCheckMark(canvas, text, box);
    canvas->drawText(text, CStr("Show at Startup"), makeRect(r.left + 28, r.top, r.right, r.bottom), textLeft);
}

void CStartupCheckBox::mouseUp(int mx, int my, int) {
    // A release of any button inside the box toggles it.
    if (mx < 0 || my < 0 || mx >= width || my >= height) return;
    ticked = !ticked;
    CIniFile ini(settingsFilePath());
    // Written at once, so cancelling the dialog does not undo it. -1 means show and 2 means do
    // not; build ticks the box for -1 alone, which is also its default when the key is missing.
    ini.writeInt(kOptions, kStartWith, ticked ? -1 : 2);
    repaint();
}

// Returns a new bitmap, owned by the caller, only when the logo is too tall; null means the logo
// can be used as it is or cannot be scaled. A 600 x 280 logo with 140 allowed becomes 300 x 140.
CBitmap* fitLogoBitmap(const CBitmap* logo, int maxHeight) {
    if (!logo || logo->width <= 0 || logo->height <= 0 || maxHeight <= 0) return nullptr;
    if (logo->height <= maxHeight) return nullptr;
    const double scale = static_cast<double>(maxHeight) / logo->height;
    // A very narrow logo would round down to no width: 3 x 1000 scaled to 140 high gives 0.42,
    // raised to 1.
    const int w = std::max(1, static_cast<int>(logo->width * scale));
    const int h = maxHeight;
    CBitmap* out = new CBitmap(w, h, 32);
    // The averaging below reads four bytes a pixel straight from memory; other bitmaps are
    // stretched by the canvas instead.
    if (logo->bits != 32 || !logo->pixels || !out->pixels) {
        out->canvas->stretchBitmap(logo, 0, 0, w, h, 0, 0, logo->width, logo->height);
        return out;
    }
    // GDI may still hold drawing calls in its queue; they must be carried out before the pixels
    // are read directly.
    GdiFlush();
    // Each target pixel is the mean of the source pixels it covers: text
    // in the logo stays readable, where dropping pixels would break it.
    const int srcStride = CBitmap::strideFor(logo->width, 32), dstStride = CBitmap::strideFor(w, 32);
    std::vector<uint32_t> sum(static_cast<size_t>(w) * 4);
    for (int ty = 0; ty < h; ++ty) {
        // Neighbouring ranges meet without gap or overlap because each end uses the formula of the
        // next start. From 300 rows to 140, target row 0 covers source rows 0 and 1, and row 6
        // covers 12 to 14. The maximum in the end value keeps at least one row, so the division
        // below never meets zero.
        const int y0 = static_cast<int>(static_cast<long long>(ty) * logo->height / h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * logo->height / h));
        uint8_t* dst = out->pixels + ty * dstStride;
        for (int tx = 0; tx < w; ++tx) {
            const int x0 = static_cast<int>(static_cast<long long>(tx) * logo->width / w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * logo->width / w));
            uint64_t acc[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = logo->pixels + sy * srcStride + x0 * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c) acc[c] += p[c];
            }
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c) dst[tx * 4 + c] = static_cast<uint8_t>(acc[c] / n);
        }
    }
    return out;
}

CCreateProjectDialog::CCreateProjectDialog(CWindow* owner, CProject* p, CStr title, CBitmap* startLogo)
    : CDialog(owner, title, windowCaption | windowCentre), content(new CPanel(this)), templateNames(new CStrList),
      project(p), logo(startLogo) {
    content->name = "content";
    content->setAnchors(anchorStretch, 0, 0);
    addChild(content);
    setSize(kDialogWidth, kDialogHeight);
    resize();
    // Comes after the sizing, since build works out positions from the content panel's width and
    // height.
    build();
}

// The start logo stays the caller's; only the scaled copy is deleted here.
CCreateProjectDialog::~CCreateProjectDialog() {
    delete templateNames;
    delete fittedLogo;
}

// Can run again on the same dialog. All controls are deleted and their pointers cleared first,
// since some are not made again in every mode: templateList stays null without the template bit,
// and close relies on that.
void CCreateProjectDialog::build() {
    content->deleteChildren();
    templateList = nullptr;
    recentPanel = nullptr;
    recentBox = nullptr;
    startupBox = nullptr;
    logoControl = nullptr;
    const int W = content->width, H = content->height;
    const bool templates = (mode & createModeTemplates) != 0;
    CIniFile ini(settingsFilePath());

    // The recent panel hangs 16 below y: at 72 without a logo, at 140 with one 100 high (y = 100 +
    // 24).
    int y = 56;
    delete fittedLogo;
    fittedLogo = nullptr;
    if (logo) {
        // The logo at its own size, a wide one cut at the dialog's edge;
        // only one so tall that the recent list would reach under the check
        // box (added later, it takes the clicks there) is made smaller. The
        // panel's empty bottom margin may slip behind the box.
        const int maxHeight =
            H - kCheckHeight - kCheckBottom - kRecentListHeight - kRecentListInset - kRecentGap - kLogoGap;
        // The recent list ends 66 below the logo (24 + 16 + 8 + 18) and the check box begins 34
        // above the bottom, hence a limit of H - 100. With H = 240 a logo of 140 ends the list at
        // 206, just where the check box starts.
        fittedLogo = fitLogoBitmap(logo, maxHeight);
        const CBitmap* shown = fittedLogo ? fittedLogo : logo;
        // When the limit is zero or less nothing can be fitted; the logo is then left out and y
        // stays 56.
        if (shown->height <= maxHeight) {
            CLabel* l = cpdPlace(content, new CLabel(this), kLogoX, kLogoY, shown->width, shown->height);
            l->name = "logo";
            l->onPaint = new CPaintDelegate(this, &CCreateProjectDialog::paintLogo);
            logoControl = l;
            y = shown->height + kLogoGap;
        }
    }

    if (templates) {
        CLabel* label = cpdPlace(content, new CLabel(this), W - kListWidth - kListMargin, 12, kListWidth, 18);
        label->caption = "Create Project";
        label->alignment = textLeft;
        label->setAnchors(anchorRight, kListMargin, 0);
        templateNames->clear();
        // The order matters: the selected row is later returned as the template code.
        for (int i = 0; i < kProjectTemplateCount; ++i) templateNames->add(CStr(projectTemplateName(i)));
        lastTemplate = ini.readInt(CStr("last"), CStr("template"), 0);
        templateList = cpdPlace(content, new CListBox(this), W - kListWidth - kListMargin, kListTop, kListWidth,
                                std::max(listRowHeight, H - kListTop - kListBottom));
        templateList->name = "templates";
        templateList->setAnchors(anchorRight | anchorStretchY, kListMargin, kListBottom);
        for (int i = 0; i < templateNames->count(); ++i)
            templateList->addItem(pathChangeExt(pathFileName(templateNames->getAt(i)), CStr()));
        // A saved value outside 0..6 selects no row.
        templateList->selected = lastTemplate >= 0 && lastTemplate < kProjectTemplateCount ? lastTemplate : -1;
        templateList->tabStop = true;
        templateList->onDoubleClick = new CDelegate(this, &CCreateProjectDialog::onTemplateActivate);
    }

    for (int code : {resultCancel, resultOk}) {
        CButton* b = cpdPlace(content, new CButton(this), 0, 0, 48, buttonHeight);
        b->caption = code == resultOk ? textOk : textCancel;
        b->name = b->caption;
        b->tag = code;
        // OK keeps 16 from the right edge; at a width of 48, Cancel's 72 leaves a gap of 8 between
        // them.
        b->setAnchors(anchorRight | anchorBottom, code == resultOk ? 16 : 72, 16);
        b->onChange = new CDelegate(static_cast<CDialog*>(this), &CDialog::onButton);
    }

    recentPanel = cpdPlace(content, new CPanel(this), 16, y + kRecentGap, kRecentWidth, kRecentHeight);
    recentPanel->name = "recent";
    recentPanel->onPaint = new CPaintDelegate(this, &CCreateProjectDialog::paintRecentPanel);
    recentBox = cpdPlace(recentPanel, new CComboBox(this), kRecentListInset, kRecentListInset, 64, kRecentListHeight);
    recentBox->name = "recentList";
    recentBox->setAnchors(anchorStretchX, kRecentListInset, 0);
    recentBox->visibleRows = kRecentRows;
    recentBox->selected = -1;
    recentBox->textColour = lookWinBkgnd.textColor;
    recentBox->onItemText = new CItemTextDelegate(this, &CCreateProjectDialog::recentText);
    CStrList lines, names;
    // Box rows and recentPaths share their indexes, so both are filled from the same call, and the
    // paths of an earlier build must go first.
    recentPaths.clear();
    ini.readSection(CStr("recent"), &lines);
    recentProjectRows(lines, cpdFileExists, &names, &recentPaths);
    for (int i = 0; i < names.count(); ++i) recentBox->addItem(names.getAt(i));
    // Attached after the rows are added, so filling the box cannot open a project.
    recentBox->onChange = new CDelegate(this, &CCreateProjectDialog::onOpenRecent);

    startupBox = cpdPlace(content, new CStartupCheckBox(this), 16, y + kRecentGap + kRecentHeight + 8, kRecentWidth, kCheckHeight);
    startupBox->name = "showAtStartup";
    startupBox->setAnchors(anchorBottom, 0, kCheckBottom);
    startupBox->ticked = ini.readInt(kOptions, kStartWith, -1) == -1;

    // Puts the anchors into effect: until now both buttons lie at 0, 0 and the recent box has only
    // its provisional width of 64.
    content->layout();
    recentPanel->layout();
    if (templateList) setFocusedChild(templateList);
    repaint();
}

void CCreateProjectDialog::paintLogo(CControl*, CCanvas* canvas, CRect r) {
    const CBitmap* shown = fittedLogo ? fittedLogo : logo;
    if (shown) canvas->drawBitmap(shown, r.left, r.top);
}

void CCreateProjectDialog::paintRecentPanel(CControl*, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookPanel, 0);
}

// With nothing selected the index is below 0 and this caption stands in; other rows keep the text
// they were added with.
void CCreateProjectDialog::recentText(CControl*, CStr* text, int index) {
    if (index < 0) *text = "Open recent";
}

void CCreateProjectDialog::onTemplateActivate(CControl*) { closeWithResult(resultOk); }

void CCreateProjectDialog::onOpenRecent(CControl*) {
    const int row = recentBox ? recentBox->selected : -1;
    if (row < 0 || row >= recentPaths.count()) return;
    // The path replaces the template names, so that row 0, which close sets as the choice, is the
    // chosen project.
    templateNames->clear();
    templateNames->add(recentPaths.getAt(row));
    recentChosen = true;
    close();
}

void CCreateProjectDialog::close() {
    if (recentChosen) {
        // With the template bit left in, createProjectAnswer would take choice 0 as "Empty
        // Project". Other bits survive: mode 5 becomes 6.
        mode = (mode & ~createModeTemplates) | createModeRecent;
        result = resultOk;
        choice = 0;
    } else {
        // Without a template list there is nothing to choose from.
        choice = templateList ? templateList->selected : -1;
        // The selected row is remembered without regard to the result, even -1 for none.
        if ((mode & createModeTemplates) && templateList) {
            CIniFile ini(settingsFilePath());
            ini.writeInt(CStr("last"), CStr("template"), choice);
        }
    }
    CDialog::close();
}

int CCreateProjectDialog::answer(CStr* path) const {
    return createProjectAnswer(mode, result == resultOk, choice, *templateNames, path);
}

// Returns createProjectAnswer's code; path is written only when a file is to be opened. The logo
// must outlive the call, since the dialog paints from it without owning it.
int runCreateProjectDialog(CWindow* owner, CProject* project, int mode, CStr title, CStr* path, CBitmap* logo) {
    CCreateProjectDialog* d = new CCreateProjectDialog(owner, project, title, logo);
    d->mode = mode;
    // The constructor built the controls before this mode was set, so they are made anew.
    d->build();
    // Kept and put back, so a dialog opened from within another leaves the outer one registered.
    CCreateProjectDialog* outer = CCreateProjectDialog::running;
    CCreateProjectDialog::running = d;
    d->runModal();
    CCreateProjectDialog::running = outer;
    // Read before the delete, because the answer comes from the dialog's own fields.
    const int answer = d->answer(path);
    delete d;
    return answer;
}
