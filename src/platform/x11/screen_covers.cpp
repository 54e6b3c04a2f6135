/*
 * Matches the black windows already open to a new list of monitors with as few changes as it can:
 * those still in place are kept, the others are moved, and windows are created or destroyed only
 * to make up the difference. Follow does not flush; its caller does.
 */
#include "platform/x11/screen_covers.h"

#include <algorithm>

namespace ravelmoor::x11 {

ScreenCovers::ScreenCovers(xcb_connection_t* connection, FullScreenWindows& windows,
                           xcb_window_t show)
    : connection_(connection), windows_(windows), show_(show) {}

ScreenCovers::~ScreenCovers() {
    // On a broken connection no request can reach the server.
    if (xcb_connection_has_error(connection_)) return;
    for (const Cover& cover : covers_) xcb_destroy_window(connection_, cover.window);
}

void ScreenCovers::Follow(const std::vector<Monitor>& monitors, std::size_t show) {
    std::vector<Monitor> wanted;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (i != show) wanted.push_back(monitors[i]);
    }
    // A cover stays where a monitor still is; the rest move over the
    // monitors left uncovered, or go.
    std::vector<bool> covered(wanted.size(), false);
    std::vector<Cover> kept;
    std::vector<Cover> spare;
    for (const Cover& cover : covers_) {
        const auto same = std::find_if(wanted.begin(), wanted.end(), [&](const Monitor& m) {
            // The index of m in wanted finds its mark in covered. A monitor already claimed is
            // passed over, so two monitors at the same place get a cover each.
            return m.SamePlace(cover.where) && !covered[&m - wanted.data()];
        });
        if (same != wanted.end()) {
            covered[same - wanted.begin()] = true;
            kept.push_back(cover);
        } else {
            spare.push_back(cover);
        }
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (covered[i]) continue;
        if (!spare.empty()) {
            // Covers over A and B with monitors now at A and C: A's stays, B's moves to C, and
            // none is created.
            Cover cover = spare.back();
            spare.pop_back();
            cover.where = wanted[i];
            windows_.Place(cover.window, cover.where);
            kept.push_back(cover);
            continue;
        }
        const xcb_window_t window = windows_.Create(wanted[i], show_, false);
        xcb_map_window(connection_, window);
        kept.push_back({wanted[i], window});
    }
    // Covers are left over here only when there are fewer monitors to cover than before.
    for (const Cover& cover : spare) xcb_destroy_window(connection_, cover.window);
    covers_ = std::move(kept);
}

bool ScreenCovers::Holds(xcb_window_t window) const {
    return std::any_of(covers_.begin(), covers_.end(),
                       [&](const Cover& cover) { return cover.window == window; });
}

}  // namespace ravelmoor::x11
