/*
 * Keeps the view programs and the current index, and stores them as named, sized blocks. Loading
 * empties the list first and takes the index as stored, without checking it against the list. The
 * lookup by index does the range check instead, and the strip row's lookup makes up for a missing
 * current program by appending one.
 */
#include "mixer/mixer_page.h"

#include "framework/base/block_stream.h"
#include "framework/base/stream.h"

CMixerProgram::CMixerProgram() : viewBits(viewAll) { name = "program"; }

CMixerProgram* CMixerProgram::duplicate() {
    CMixerProgram* p = new CMixerProgram;
    p->setName(getName());
    return p;
}

CMixerPage::CMixerPage(CProject* project) : CComp(project), sectionBits(sectionEq | sectionInserts | sectionSends) {
    name = "Mixer";
    editorRect.width = 256;
    editorRect.height = 480;
}

void CMixerPage::idle() {
    if (editor) CComp::idle();
}

void CMixerPage::clear() {
    for (CBase* p : listItems<CBase>(programs)) delete p;
    programs.clear();
}

CMixerProgram* CMixerPage::addProgram() {
    CMixerProgram* p = new CMixerProgram;
    programs.add(p);
    return p;
}

CMixerProgram* CMixerPage::programAt(int index) {
    if (index == -1) index = currentProgramIndex;
    if (index < 0 || index >= programs.count) return nullptr;
    return static_cast<CMixerProgram*>(programs.getAt(index));
}

CMixerProgram* CMixerPage::currentOrNewProgram() {
    // Also covers an index the loaded list does not reach: with 2 programs and an index of 5, a
    // third is appended and the index becomes 2.
    if (CMixerProgram* p = programAt(-1)) return p;
    CMixerProgram* p = addProgram();
    currentProgramIndex = programs.count - 1;
    return p;
}

void CMixerPage::save(CStream* s) {
    s->writeBlockHeader(CStr("mxv"), 4);
    s->writeInt(sectionBits);
    s->writeBlockHeader(CStr("progi"), 4);
    s->writeInt(currentProgramIndex);
    for (CMixerProgram* p : listItems<CMixerProgram>(programs)) {
        const CStr n = p->getName();
        // The name goes out before the view bits, since loading gives an sh block to the program
        // it read last.
        s->writeBlockHeader(CStr("prog"), n.length() + 4);
        s->writeString(n);
        s->writeBlockHeader(CStr("sh"), 4);
        s->writeInt(p->viewBits);
    }
}

void CMixerPage::load(CStream* s, int end) {
    clear();
    CMixerProgram* last = nullptr;
    // Known blocks are read field by field (files declare sizes their
    // fields need not fill); the walk stops at a size of 0 or less, at the
    // end, and wherever a read could not move the stream on.
    while (s->tell() < end && !s->atEnd()) {
        const int before = s->tell();
        const CStr name = s->readString();
        const int size = s->readInt();
        if (size <= 0) break;
        if (name == "mxv") {
            sectionBits = s->readInt();
        } else if (name == "progi") {
            currentProgramIndex = s->readInt();
        } else if (name == "prog") {
            last = new CMixerProgram;
            last->setName(s->readString());
            programs.add(last);
        } else if (name == "sh") {
            const int32_t bits = s->readInt();
            // Bits that come before any program are still read, to keep the stream in step, and
            // then dropped.
            if (last) last->viewBits = bits;
        } else {
            s->seek(size, 1);
        }
        if (s->tell() <= before) break;
    }
    raiseChange(changeProgram);
}
