// The access code prompt, answered by real keys inside its modal loop.
#include "../../framework/gui/win/gui_test_support.h"
#include "export/access_code_prompt.h"
#include "framework/gui/edit.h"
#include "framework/gui/input_dialog.h"

class AccessCodePrompt : public GuiTest {};

TEST_F(AccessCodePrompt, TheCodeIsTypedMaskedAndGivenOnlyAfterOk) {
    CWindow* owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 1024, 768));
    owner->show(true);
    bool seenMasked = false;
    // Set up before the prompt opens, since askAccessCode does not return until its dialog is
    // closed. Once the dialog is the last window shown, the second function runs inside the modal
    // loop.
    CWhenReady typeAndOk(
        &app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) != nullptr; },
        [&] {
            CInputDialog* d = dynamic_cast<CInputDialog*>(lastShownWindow(&app));
            // Noted while the dialog is open and checked only after it has closed.
            seenMasked = d->edit->masked && d->name == "Enter SoundCloud access code";
            typeText(d, "abc123");
            d->repaint();
            pumpPending();
            saveScreenshot(d, "access_code_prompt");
            sendKeyDown(d, VK_RETURN);
        });
    EXPECT_STREQ("abc123", askAccessCode(owner).text());
    EXPECT_TRUE(seenMasked);
    // The second round types a text as well, so the empty result shows that Escape discards what
    // was entered.
    CWhenReady cancel(
        &app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) != nullptr; },
        [&] {
            CInputDialog* d = dynamic_cast<CInputDialog*>(lastShownWindow(&app));
            typeText(d, "typed");
            sendKeyDown(d, VK_ESCAPE);
        });
    EXPECT_STREQ("", askAccessCode(owner).text());
}
