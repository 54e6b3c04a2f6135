// The idle copy of Ravelmoor: `ravelmoor --idle [SECONDS]` hands over to
// this program, which waits for the session to go idle and starts
// `ravelmoor /s` each time it does. It is a program of its own so that the
// copy that waits all session long holds no toolkit, no fonts and no audio.
#include <cstdio>
#include <string_view>

#include "platform/idle/idle_arguments.h"
#include "platform/idle/idle_watcher.h"
#include "platform/posix/quit_signal_pipe.h"

int main(int argc, char** argv) {
    using namespace ravelmoor;
    // Before anything else: the session's end may come at any moment.
    posix::CatchQuitSignals();
    if (argc != 3) {
        std::fputs("usage: ravelmoor-idle RAVELMOOR SECONDS (started by 'ravelmoor --idle')\n",
                   stderr);
        return 2;
    }
    const auto seconds = idle::ParseIdleSeconds(argv[2]);
    if (!seconds) {
        std::fprintf(stderr, "ravelmoor-idle: no idle time in seconds: %s\n", argv[2]);
        return 2;
    }
    return idle::WatchForIdle({argv[1], *seconds});
}
