#pragma once
// The strip of path segments on top of the file window, with its "New"
// (folder) button.

#include "framework/gui/control.h"

class CButton;

class CPathRow : public CPanel {
public:
    explicit CPathRow(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;

    int32_t rowWidth = 32;  // the sum of its items' widths
};

class CPathBar : public CPanel {
public:
    explicit CPathBar(CWindow* window);
    ~CPathBar() override;
    void paint(CCanvas* canvas, CRect r) override;
    void layout() override;

    void clearSegments();
    // Appends a segment item; the row grows by its width.
    CControl* addSegment(CCanvas* canvas, const CStr& label, const CStr& path);
    void paintSegment(CControl* item, CCanvas* canvas, CRect r);

    CPathRow* pathRow;
    CButton* newButton;
    CList* entries;  // of CFileItem*, children of pathRow
};
