/*
 * Hands the template number to the arrangement code and returns its component unchanged.
 */
#include "app/project_templates.h"

#include "arrangement/track_templates.h"

CComp* applyProjectTemplate(CSequencer* s, int kind) { return setupTrackTemplate(s, kind); }
