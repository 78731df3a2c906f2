// GUI thread: a plug-in component's payload blocks, read and written.
#include "processors/vst/plugin_state.h"

#include "engine/block_fields.h"
#include "engine/comp.h"
#include "engine/midi_buffer.h"
#include "engine/param_ref.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"

namespace {

// More published parameters than any mixer could show.
constexpr int32_t kMaxPublished = 4096;

}  // namespace

void readPluginState(CStream* s, int end, CComp* comp, CPluginState* st) {
    if (!s || !st) return;
    bool sawChunk2 = false;
    CBlockReader r(s, end);
    while (r.next()) {
        const int blockEnd = r.payloadEnd();
        const CStr& n = r.name;
        if (n == "filename") {
            st->hasPath = readStringIn(s, blockEnd, &st->pluginPath) || st->hasPath;
        } else if (n == "chunkpath") {
            readStringIn(s, blockEnd, &st->chunkPath);
        } else if (n == "chunk2" || (n == "chunk" && !sawChunk2)) {
            // payloadEnd is capped at the stream's end: a size beyond the
            // file allocates no more than the file holds.
            const int bytes = blockEnd - s->tell();
            st->bank.assign(bytes > 0 ? static_cast<size_t>(bytes) : 0, 0);
            if (bytes > 0 && s->read(st->bank.data(), bytes) != bytes) st->bank.clear();
            st->bankIsOld = n == "chunk";
            sawChunk2 = sawChunk2 || n == "chunk2";
        } else if (n == "mch") {
            if (hasBytes(s, blockEnd, 4)) st->midiChannel = s->readInt();
        } else if (n == "prog") {
            if (hasBytes(s, blockEnd, 4)) {
                st->program = s->readInt();
                st->hasProgram = true;
            }
        } else if (n == "macro") {
            const int32_t count = hasBytes(s, blockEnd, 4) ? s->readInt() : 0;
            const int slots = comp ? comp->macroCount() : 0;
            for (int32_t i = 0; i < count && i < slots && hasBytes(s, blockEnd, 4); ++i) comp->setMacro(i, s->readInt());
        } else if (n == "mixparams") {
            const int32_t count = hasBytes(s, blockEnd, 4) ? s->readInt() : 0;
            for (int32_t i = 0; i < count && hasBytes(s, blockEnd, 16) &&
                                static_cast<int32_t>(st->publishedParams.size()) < kMaxPublished;
                 ++i) {
                s->readInt();
                st->publishedParams.push_back(s->readInt());
                s->readInt();
                s->readInt();
            }
        }
        // Known or not, the next block starts at this one's declared end.
        s->seek(blockEnd, 0);
    }
}

void writePluginState(CStream* s, CComp* comp, const CPluginState& st) {
    if (!s) return;
    s->writeBlockHeader(CStr("filename"), 4 + st.pluginPath.length());
    s->writeString(st.pluginPath);
    s->writeBlockHeader(CStr("chunkpath"), 4 + st.chunkPath.length());
    s->writeString(st.chunkPath);
    // An older little-endian image goes back under its own name.
    const int chunk = beginBlock(s, CStr(st.bankIsOld ? "chunk" : "chunk2"));
    if (!st.bank.empty()) s->write(st.bank.data(), static_cast<int>(st.bank.size()));
    s->endBlock(chunk);
    writeIntBlock(s, "mch", st.midiChannel);
    writeIntBlock(s, "prog", st.program);
    s->writeBlockHeader(CStr("macro"), 36);
    s->writeInt(8);
    for (int i = 0; i < 8; ++i) s->writeInt(comp ? comp->getMacro(i) : -1);
    if (!st.publishedParams.empty()) {
        const int start = beginBlock(s, CStr("mixparams"));
        s->writeInt(static_cast<int32_t>(st.publishedParams.size()));
        for (int32_t index : st.publishedParams) {
            s->writeInt(0);
            s->writeInt(index);
            s->writeInt(0);
            s->writeInt(0);
        }
        s->endBlock(start);
    }
}

// The component's side.

void CVstPlugin::loadState(CStream* s, int end) {
    // A load replaces what an earlier one read (a copy loads once more); a
    // name the user gave the component stays.
    const CStr name = getName();
    clear();
    CPluginState st;
    readPluginState(s, end, this, &st);
    if (st.hasPath) pluginPath = st.pluginPath;
    chunkPath = st.chunkPath;
    midiChannel = st.midiChannel;
    for (int32_t index : st.publishedParams) paramRefs.add(new CParamRef(this, index));
    if (st.hasPath && loadPolicy != kPluginsNever) {
        loadPlugin(false, loadPolicy);
        // The stored pin blocks bring the MIDI outputs back.
        while (midiOutputs.count > 0) {
            delete static_cast<CMidiBuffer*>(midiOutputs.getAt(0));
            midiOutputs.removeAt(0);
        }
    }
    setName(name);
    if (isOpen) {
        if (!st.bank.empty()) {
            CMemStream image;
            image.write(st.bank.data(), static_cast<int>(st.bank.size()));
            image.seek(0, 0);
            int32_t chunkSize = 0;
            const CFxResult r = applyBankImage(&image, !st.bankIsOld, &chunkSize);
            // The bank reader's own messages: an ID that does not match, a
            // chunk it cannot give whole; other damage is the block's.
            if (r == fxWrongId || r == fxChunkFailed)
                reportImageResult(r, chunkSize, "bank");
            else if (r != fxApplied && r != fxEmpty)
                vstMessage(CStr(), CStr("'") + pluginPath + CStr("' caused an error reading data ") +
                                       CStr(st.bankIsOld ? "chunk" : "chunk2"));
        }
        if (st.hasProgram) setProgram(st.program);
    }
    stored = st;
}

void CVstPlugin::saveState(CStream* s) {
    CPluginState st = stored;
    st.pluginPath = pluginPath;
    st.chunkPath = chunkPath;
    st.midiChannel = midiChannel;
    st.publishedParams.clear();
    for (CParamRef* r : listItems<CParamRef>(paramRefs)) st.publishedParams.push_back(r->index);
    if (isOpen) {
        CMemStream image;
        writeBank(&image);
        st.bank.assign(image.buffer, image.buffer + image.size);
        st.bankIsOld = false;
        st.program = pluginProgram();
    }
    writePluginState(s, this, st);
}

void CVstPlugin::load(CStream* s, int end) { loadState(s, end); }

void CVstPlugin::save(CStream* s) { saveState(s); }

void CVstPlugin::createLoadedPins() {
    if (midiInputs.count == 0) createPins();
    if (!isOpen) return;
    if (sendsMidi && midiOutputs.count == 0) addMidiOutput();
    syncPins();
}
