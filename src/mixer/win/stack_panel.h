#pragma once
// A panel that stacks its children: in a column (each below the last, no
// gap), in a row (inset and gap between them), or leaves them where they
// are (fit). With the auto-size bits of its anchor word it takes the size
// its children need. Windows build only.

#include <cstdint>

#include "framework/gui/control.h"

enum { stackFit = 0, stackRow = 2048, stackColumn = 4096 };
// Anchor bits: the panel sizes itself to its children.
enum { anchorAutoWidth = 0x8000, anchorAutoHeight = 0x10000 };

class CStackPanel : public CPanel {
public:
    CStackPanel(CWindow* window, int mode, int inset, int gap);
    void layout() override;

    int32_t inset;
    int32_t gap;
    int32_t mode;
};
