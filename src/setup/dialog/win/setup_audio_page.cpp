// The setup dialog's Audio page: driver and device (restarted at once),
// buffer size, sample rate and channels (restarted by Apply through the
// project's idle), the processing mode, the record format and latency and
// the temporary audio folder.
#include "editing/library_settings.h"
#include "framework/gui/button.h"
#include "engine/audio_device.h"
#include "engine/engine_os.h"
#include "engine/project.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_window.h"
#include "framework/gui/list_box.h"
#include "framework/gui/value_box.h"
#include "setup/dialog/audio_setup_rules.h"
#include "setup/folders/folder_rules.h"
#include "setup/dialog/global_options.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

namespace {

const CStr kAudio("audio");
const CStr kInputs("Audio inputs"), kOutputs("Audio outputs");

// What the page says where the device cannot change now.
const char* const kBusyHint = "Not while recording or rendering";

// "<No audio>" takes position 0, so a position is the device index plus one: index -1 stands at 0
// and index 2 at 3. The choice handlers subtract the one again.
CComboBox* deviceList(CPanel* content, int x, int y, int width, CDelegate* onChange, int selected) {
    return addChoiceList(content, x, y, width, 18, {"<No audio>"}, selected, onChange);
}

// The row's channel or port: its place in the list.
int rowIndex(CListBox* list, CListItem* row) { return list ? list->rows->indexOf(row) : -1; }


}  // namespace

// Lays the page out from top to bottom, with y as the running position. The device rows need a
// device; the CPU, record and folder rows are built without one too, and the channel lists then
// stay empty.
void CSetupDialog::buildAudioPage(int y) {
    CAudioDevice* d = device;
    // Read once, so that the disabled device controls and the hint further down agree within one
    // build.
    const bool busy = deviceBusy();
    addTextLabel(content, 8, y, 64, CStr("Device"));
    // Takes y by pointer because it lays out two rows and leaves y on the second; without a device
    // a single text row is used.
    if (d) buildDeviceRows(d, busy, &y);
    else addTextLabel(content, 72, y, 256, CStr("No audio device"));
    y += 24;
    addTextLabel(content, 8, y, 64, CStr("CPU"));
    const int processors = processorCount();
    // Any value other than 0 counts as on: a stored 5 still selects position 1. The result serves
    // as the list position directly, 0 for single core and 1 for multicore.
    const int multicore = shownOption(project, "multicore", 1) == 0 ? 0 : 1;
    CComboBox* cpu = addChoiceList(content, 72, y, 96, 16, {}, multicore, new CDelegate(this, &CSetupDialog::onMulticore));
    cpu->name = "cpu";
    for (int i = 0; i < 2; ++i) cpu->addItem(cpuChoiceName(i, processors));
    if (busy) {
        // The one row with room for the whole text beside its list.
        CLabel* hint = addTextLabel(content, 176, y, content->width - 176 - 8, CStr(kBusyHint));
        hint->name = "busy";
    }

    y += 24;
    addTextLabel(content, 8, y, 64, CStr("Record"));
    recordFormatList = addChoiceList(content, 72, y, 64, 16, {}, recordFormatPosition(project->recordBits),
                                     new CDelegate(this, &CSetupDialog::onRecordBits));
    recordFormatList->name = "format";
    for (int i = 0; i < kRecordFormats; ++i) recordFormatList->addItem(CStr(recordFormatName(i)));
    CLabel* latencyLabel = addTextLabel(content, 136, y, 64, CStr("Latency"));
    latencyLabel->alignment = 0;
    CValueBox* latency = new CValueBox(this);
    latency->name = "latency";
    latency->minValue = 0;
    latency->maxValue = kMaxRecordLatency;
    // Shown in range; nothing is written until the box is changed.
    latency->setValue(shownOption(project, "rec-latency", 0));
    // Attached after the value is set, so filling the box here cannot reach onRecLatency and store
    // a value the user did not choose.
    latency->onChange = new CDelegate(this, &CSetupDialog::onRecLatency);
    latency->setBounds(200, y, 64, 16);
    content->addChild(latency);

    y += 24;
    addTextLabel(content, 8, y, 256, CStr("Temp Audio folder"));
    y += 20;
    tempFolderField = addTextField(content, 8, y, 256, 18, project->tempAudioFolderSetting,
                                   new CDelegate(this, &CSetupDialog::onTempFolderEdit));
    tempFolderField->name = "temp";
    addPushButton(content, "...", 272, y, 18, 18, new CDelegate(this, &CSetupDialog::onTempAudioFolder));
    y += 20;

    addTextLabel(content, 8, y, 256,
                 CStr(d && d->inputCount > 0 ? "Audio inputs" : "Audio inputs (Recording not supported)"));
    y += 20;
    inputList = addCheckList(content, 8, y, 256, 64, new CListItemDelegate(this, &CSetupDialog::onAudioInputs));
    inputList->name = "inputs";
    // Rows are added in channel order without gaps, because the handlers take a row's place in the
    // list as its channel number. Skipping or sorting rows here would make a tick switch another
    // channel.
    for (int i = 0; d && i < d->inputCount && i < kDeviceChannels; ++i)
        inputList->addItem(d->inputName(i))->ticked = d->isInputEnabled(i);
    y += 64 + 8;
    addTextLabel(content, 8, y, 256, CStr("Audio outputs"));
    y += 20;
    outputList = addCheckList(content, 8, y, 256, 64, new CListItemDelegate(this, &CSetupDialog::onAudioOutputs));
    outputList->name = "outputs";
    for (int i = 0; d && i < d->outputCount && i < kDeviceChannels; ++i)
        outputList->addItem(d->outputName(i))->ticked = d->isOutputEnabled(i);
}

// Builds the driver and device row and, 24 lower, the buffer and rate row. x moves right with each
// list: the device list stands at 144, or at 276 when there is a recording list, and Advanced and
// Apply share the place after it, 280 or 412.
void CSetupDialog::buildDeviceRows(CAudioDevice* d, bool busy, int* y) {
    // The driver type is used as the list position, and onDriverTypeChoice reads the position back
    // as a type, so the entries below must stay in the order of the type values.
    CComboBox* driver = addChoiceList(content, 72, *y, 64, 18, {}, d->driverType,
                                      new CDelegate(this, &CSetupDialog::onDriverTypeChoice));
    driver->name = "driver";
    driver->addItem(CAudioDevice::driverTypeName(kDriverTypeBridge));
    driver->addItem(CAudioDevice::driverTypeName(kDriverTypeDirectSound));
    driver->enabled = !busy;
    int x = 144;
    CComboBox* recording = nullptr;
    if (d->inputDevices.count > 0) {
        recording = deviceList(content, x, *y, 128, new CDelegate(this, &CSetupDialog::onRecordDeviceChoice),
                               d->recordingDevice + 1);
        recording->name = "recording";
        for (int i = 0; i < d->inputDevices.count; ++i) recording->addItem(d->inputDeviceName(i));
        recording->enabled = !busy;
        x += 128 + 4;
    }
    // With three devices, index 1 shows entry 2, while an index of 5 falls back to entry 0, "<No
    // audio>".
    CComboBox* devices = deviceList(content, x, *y, 128, new CDelegate(this, &CSetupDialog::onDeviceChoice),
                                    shownDeviceEntry(d->currentDevice, d->deviceCount()));
    devices->name = "device";
    for (int i = 0; i < d->deviceCount(); ++i) devices->addItem(d->deviceName(i));
    devices->enabled = !busy;
    x += 128 + 8;
    if (!busy && d->hasControlPanel)
        addPushButton(content, "Advanced", x, *y, 64, 18, new CDelegate(this, &CSetupDialog::onAdvanced));

    *y += 24;
    addTextLabel(content, 8, *y, 64, CStr("Buffer size"));
    bufferSizeField = addTextField(content, 72, *y, 48, 16, intToStr(d->blockFrames),
                                   new CDelegate(this, &CSetupDialog::onAudioChanged));
    bufferSizeField->name = "buffer";
    addTextLabel(content, 144, *y, 64, CStr("Sample rate"));
    // Starts with no position selected; the loop below selects one when the current rate is among
    // the entries. A rate of 48000 gets position 2, while 32000 stays at -1 and shows as text
    // alone.
    sampleRateList = addChoiceList(content, 208, *y, 64, 16, {"22050", "44100", "48000", "96000", "192000"}, -1,
                                   new CDelegate(this, &CSetupDialog::onAudioChanged));
    sampleRateList->name = "rate";
    sampleRateList->editable = true;
    sampleRateList->tabStop = true;
    sampleRateList->text = intToStr(shownSampleRate(d->sampleRateHz));
    for (int i = 0; i < sampleRateList->count(); ++i)
        if (sampleRateList->getItem(i) == sampleRateList->text) sampleRateList->selected = i;
    applyButton = addPushButton(content, "Apply", x, *y, 64, 16, new CDelegate(this, &CSetupDialog::onApplyAudio));
    applyButton->setAnchors(anchorRight, 8, 0);
    // The flag belongs to the dialog and not to the button, so Apply is still there when the page
    // is built again before the change was applied.
    applyButton->visible = audioChanged;
    applyButton->enabled = !busy;
}

// Writes what the device holds and not the fields' text, so a typed value that was refused is
// stored as the value kept in its place. onApplyAudio must therefore set the device first.
void CSetupDialog::saveAudioSettings() {
    if (!device) return;
    writeSettingInt(kAudio, CStr("buffersize"), device->blockFrames);
    writeSettingInt(kAudio, CStr("samplerate"), static_cast<int32_t>(device->sampleRateHz));
    writeSettingInt(kAudio, CStr("device"), device->currentDevice);
    writeSettingInt(kAudio, CStr("deviceRec"), device->recordingDevice);
    writeSettingInt(kAudio, CStr("driver"), device->driverType);
}

// A take or an offline render runs on the device: stopping it now would
// cut the take or stall the render, so the choice waits (the page shows it).
bool CSetupDialog::mayRestartDevice() {
    if (!device) return false;
    if (!deviceBusy()) return true;
    // The list already shows the refused choice; building the page again from the device's state
    // puts the real one back and shows the busy hint.
    requestRebuild();
    return false;
}

void CSetupDialog::onDriverTypeChoice(CControl* list) {
    CHandlerScope scope(this);
    if (!mayRestartDevice()) return;
    const int type = static_cast<CComboBox*>(list)->selected;
    // Tested before the stop, so a position that names no driver leaves the device running.
    if (type != kDriverTypeBridge && type != kDriverTypeDirectSound) return;
    device->stop();
    device->setDriverType(type);
    // The index is read after the type was set, so the start uses whatever index the device holds
    // by then.
    device->start(device->currentDevice);
    // Raised last, when the device has been started again, so that whoever reacts reads the new
    // state. The two device handlers below keep the same order.
    project->raiseChange(changeDeviceFormat);
}

void CSetupDialog::onDeviceChoice(CControl* list) {
    CHandlerScope scope(this);
    if (!mayRestartDevice()) return;
    device->stop();
    // Entry 0 passes -1, no device; entry 3 passes device 2.
    device->start(static_cast<CComboBox*>(list)->selected - 1);
    project->raiseChange(changeDeviceFormat);
}

void CSetupDialog::onRecordDeviceChoice(CControl* list) {
    CHandlerScope scope(this);
    if (!mayRestartDevice()) return;
    device->stop();
    // Set between stop and start, so the device starts with the new recording choice; the playback
    // device stays the same.
    device->recordingDevice = static_cast<CComboBox*>(list)->selected - 1;
    device->start(device->currentDevice);
    project->raiseChange(changeDeviceFormat);
}

void CSetupDialog::onAdvanced(CControl*) {
    CHandlerScope scope(this);
    if (device) device->openControlPanel();
}

// Shared by the buffer field, the rate list and both channel lists. It reveals Apply without
// asking for a rebuild, which would fill the fields from the device again and lose what is being
// typed; later changes find the button visible and skip the repaint.
void CSetupDialog::onAudioChanged(CControl*) {
    audioChanged = true;
    if (applyButton && !applyButton->visible) {
        applyButton->visible = true;
        content->repaint();
    }
}

void CSetupDialog::onApplyAudio(CControl*) {
    CHandlerScope scope(this);
    // Asked again here because the button was enabled or disabled when the page was built, and a
    // recording or render may have begun since.
    if (!device || deviceBusy()) return;
    // With 512 current, a typed 0 or "abc" leaves 512.
    if (bufferSizeField) device->blockFrames = appliedBufferSize(bufferSizeField->text, device->blockFrames);
    if (sampleRateList) device->sampleRateHz = appliedSampleRate(sampleRateList->text, device->sampleRateHz);
    // Marks the restart without doing it here, so the device goes on running while this handler
    // returns.
    device->restartPending = true;
    audioChanged = false;
    saveAudioSettings();
}

// Keeps three places in step: the option table, which shownOption reads first, the settings file
// for the next start, and the project's live flag.
void CSetupDialog::onMulticore(CControl* list) {
    CHandlerScope scope(this);
    const int on = static_cast<CComboBox*>(list)->selected == 0 ? 0 : 1;
    project->setOption("multicore", on);
    writeSettingInt(CStr("options"), CStr("multicore"), on);
    project->multicore = on;
}

void CSetupDialog::onRecordBits(CControl* list) {
    CHandlerScope scope(this);
    // A position outside the three formats, such as -1 for none selected, gives back the current
    // depth.
    const int32_t bits = recordFormatBits(static_cast<CComboBox*>(list)->selected, project->recordBits);
    project->recordBits = bits;
    writeSettingInt(kAudio, CStr("recbits"), bits);
}

void CSetupDialog::onRecLatency(CControl* box) {
    CHandlerScope scope(this);
    const int samples = static_cast<CValueBox*>(box)->getValue();
    // The table is set along with the file because shownOption prefers the table's entry: with the
    // file alone, the next build of the page could show the old latency.
    project->setOption("rec-latency", samples);
    writeSettingInt(CStr("options"), CStr("rec-latency"), samples);
}

// Stores an allowed folder in the project and the file; any other text is replaced by the last
// setting held, so the field and the project agree again.
void CSetupDialog::onTempFolderEdit(CControl* field) {
    CHandlerScope scope(this);
    CEdit* edit = static_cast<CEdit*>(field);
    if (isTempFolderAllowed(edit->text)) {
        project->tempAudioFolderSetting = edit->text;
        writeSetting(CStr("options"), CStr("tempaudiofolder"), edit->text);
        return;
    }
    edit->text = project->tempAudioFolderSetting;
    edit->repaint();
    // The field is leaving the focus as this runs: it takes it back once
    // the focus change is over.
    refocusTempFolder = true;
}

void CSetupDialog::onTempAudioFolder(CControl*) {
    CHandlerScope scope(this);
    CFileWindow* chooser = new CFileWindow(this, CStr("Temp Audio folder"));
    chooser->showFiles = false;
    chooser->mustExist = false;
    chooser->fillList(project->tempAudioFolder(), true);
    // Set just for the modal run and cleared before the chooser is deleted, so the member does not
    // keep a dangling pointer.
    runningChild = chooser;
    const bool ok = chooser->runModal();
    runningChild = nullptr;
    // Copied out before the chooser goes. The loop below then drops trailing backslashes but stops
    // at three characters: "D:\Audio\" becomes "D:\Audio", while the root "D:\" keeps its own.
    CStr folder = chooser->getFolder();
    delete chooser;
    while (folder.length() > 3 && folder.text()[folder.length() - 1] == '\\') folder = folder.mid(0, folder.length() - 1);
    if (ok && !folder.isEmpty()) {
        project->tempAudioFolderSetting = folder;
        writeSetting(CStr("options"), CStr("tempaudiofolder"), folder);
    }
    // Asked for after a cancel as well; after a choice it brings the new folder into the text
    // field.
    requestRebuild();
}

void CSetupDialog::onAudioInputs(CListItem* row) {
    CHandlerScope scope(this);
    const int i = rowIndex(inputList, row);
    // No row index means there is no channel to switch, and the key must not be written with -1.
    if (!device || i < 0) return;
    // The tick goes to the device and the file at once, then Apply is shown for the restart. The
    // third row switches channel 2 and stores "channel2".
    device->enableInput(i, row->ticked);
    storeTicked(kInputs, channelSettingKey(i), row->ticked);
    onAudioChanged(inputList);
}

void CSetupDialog::onAudioOutputs(CListItem* row) {
    CHandlerScope scope(this);
    const int i = rowIndex(outputList, row);
    if (!device || i < 0) return;
    device->enableOutput(i, row->ticked);
    // The key is built as for the inputs, so the section alone keeps output "channel2" apart from
    // input "channel2".
    storeTicked(kOutputs, channelSettingKey(i), row->ticked);
    onAudioChanged(outputList);
}
