/*
 * Holds the single host pointer, which the setter replaces without deleting.
 */
#include "setup/dialog/setup_host.h"

namespace {

CSetupHost* host = nullptr;

}  // namespace

void setSetupHost(CSetupHost* h) { host = h; }

CSetupHost* setupHost() { return host; }
