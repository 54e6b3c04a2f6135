#pragma once

#include "platform/qt/host_options.h"

namespace ravelmoor::qt {

// A run of the show inside a host's window (-root, -window-id). It has an
// entry of its own, beside the switches' one: several copies run at once,
// one per monitor and in previews, so it neither reads nor writes the
// running flag. It ends with code 0 on SIGTERM, SIGINT or SIGHUP and when
// the host's window goes, with 2 when the window cannot be used and with 1
// on any other error, each with one line on stderr.
int RunInHostWindow(const HostOptions& options, int argc, char** argv);

}  // namespace ravelmoor::qt
