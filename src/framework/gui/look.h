#pragma once
// The application's look: the look elements plus what the application
// builds from them and attaches here, and notifications of resets and
// changes (after a look file was loaded).

#include "framework/gui/delegate.h"
#include "framework/gui/look_elements.h"

class CLook;
typedef CDelegateOf<void(CLook*)> CLookDelegate;

class CLook : public CLookElements {
public:
    CLook() {}
    ~CLook() override;

    // Drops the attached objects, rebuilds the built-in elements, fires onReset.
    void reset() override;
    // Fires onChanged.
    void changed() override;

    // Objects (bitmaps) the application builds from the look; owned.
    CBase* attached[3] = {nullptr, nullptr, nullptr};
    CLookDelegate* onReset = nullptr;
    CLookDelegate* onChanged = nullptr;

private:
    void deleteAttached();
};
