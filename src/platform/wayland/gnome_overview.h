#pragma once

namespace ravelmoor::wayland {

// GNOME Shell's Activities overview, which the shell opens at log-in: a
// window that maps while it is open shows only as a small picture in it,
// and the keys go to the overview's search. The show leaves it first,
// through the shell's own OverviewActive property on the session bus.
// Elsewhere (no session bus, no GNOME Shell on it, a shell that does not
// answer within a second) this does nothing.
void LeaveGnomeOverview();

}  // namespace ravelmoor::wayland
