#pragma once

#include <string>

namespace ravelmoor::idle {

class SessionBus;

// The screen-saver host already at work on this X11 session, which starts
// its saver (Ravelmoor among them, with --root) on idle by itself: its name
// as the line says it, or empty when there is none. XScreenSaver is known
// by the window it marks on the display, MATE's and Xfce's screensavers by
// their names on the session bus, xss-lock (which runs xsecurelock or
// another locker) by its process. `bus` may be null.
std::string RunningX11Host(SessionBus* bus);

}  // namespace ravelmoor::idle
