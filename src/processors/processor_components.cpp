/*
 * Maps three component type codes to newly allocated objects, which the caller receives, and any
 * other code to null.
 */
#include "processor_components.h"

#include "arpeggiator/arpeggiator.h"
#include "chords/chord.h"
#include "multieffect/multi_effect.h"

CComp* createProcessorComponent(CProject* project, int type) {
    switch (type) {
    case compMultiEffect: return new CMultiEffect(project);
    case compArpeggiator: return new CArpeggiator(project);
    case compChord: return new CChord(project);
    default: return nullptr;
    }
}
