// The program's entry point: no command-line arguments are used.
#include <windows.h>

#include "app/app_startup.h"
#include "arrangement/mp3_drop.h"
#include "arrangement/win/song_view.h"
#include "editors/win/part_editor.h"
#include "export/mp3_codec.h"
#include "export/share_pages.h"
#include "export/win/export_dialog.h"
#include "mixer/win/controller_map_window.h"
#include "sequencer/model/sequencer_message_box.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    appInstance = instance;
    // The windows of the libraries above the shell.
    registerSongView();
    registerPartEditor();
    registerControllerMapWindow();
    registerExportDialog();
    registerSharePages();
    // The song's messages under their own captions.
    registerSequencerMessageBox();
    mp3DecodeHook = [](const CStr& mp3, const CStr& wav, const volatile int32_t* cancel) {
        CMp3Codec codec;
        codec.cancel = cancel;
        codec.run(CMp3Codec::decode, mp3, wav);
    };
    appStartup();
    return 0;
}
