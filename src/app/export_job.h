#pragma once
// The main window's export: an offline job that renders the project's mix
// through the export dialog, with the file format kept in the settings
// file's [render] section between exports.

class CProject;

// The job's body (GUI thread, inside the offline job): reads the format
// from [render], renders with the first channel of every Audio Out and
// loops wrapping, then writes the format back. False without a sequencer
// or an export dialog, or when the render was cancelled or failed.
bool runExportJob(CProject* project);
