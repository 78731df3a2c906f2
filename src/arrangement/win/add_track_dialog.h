#pragma once
// The add-track dialog: track kind, count and position; OK adds the tracks
// in one step (add_track_choices.h) and remembers kind and position.

#include "arrangement/add_track_choices.h"
#include "framework/gui/dialog.h"

class CComboBox;
class CListBox;
class CSongView;
class CValueBox;

class CAddTrackDialog : public CDialog {
public:
    explicit CAddTrackDialog(CWindow* owner);
    ~CAddTrackDialog() override = default;

    // Fills the dialog with its controls (again from scratch when called again).
    void build();
    void onKindSelect(CControl* list);
    void onKindDoubleClick(CControl* list);
    void onPositionSelect(CControl* combo);
    void onCountChange(CControl* box);
    // A number still being typed into the count box counts: the focus
    // leaves it first, which makes it parse and report the text.
    bool canClose() override;

    int32_t trackKind = kAddDrum;
    int32_t trackCount = 1;
    int32_t position = kPlaceBelowSelected;
    CListBox* kindList = nullptr;
    CComboBox* positionBox = nullptr;
    CValueBox* countBox = nullptr;

    // While the dialog runs (tests drive it from here); null otherwise.
    static CAddTrackDialog* running;
};
