#pragma once
// The component types the processors own, for the component factory that
// knows every type (it registers with the engine's createComponent hook).

class CComp;
class CProject;

// A new Multi Effect (7), arpeggiator (15) or chord pad component (16) of
// the project, without pins; null for any other type.
CComp* createProcessorComponent(CProject* project, int type);
