/*
 * Asks for a running screen saver host in a fixed order and answers with the first one found: a
 * marked window on the X display, then two names on the session bus, then a process name in /proc.
 * The display probe opens and closes a connection of its own. A failed connection, a null bus or
 * an unreadable process entry counts as not found, so the next question is asked.
 */
#include "platform/idle/x11_hosts.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/idle/session_bus.h"

namespace ravelmoor::idle {
namespace {

// XScreenSaver's daemon marks a window of its own, a child of the root,
// with its version; xscreensaver-command finds it the same way.
bool XScreenSaverRuns() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool found = false;
    if (!xcb_connection_has_error(connection)) {
        const char name[] = "_SCREENSAVER_VERSION";
        // The 1 asks for the atom only if it exists: where no client has ever named it, the reply
        // holds atom 0 and the windows are not searched.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_query_tree_reply_t* tree =
            atom && atom->atom && screen
                ? xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root),
                                       nullptr)
                : nullptr;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
                // Zero length is requested because the type alone answers: it is XCB_NONE when the
                // window lacks the property. A window destroyed since the tree was read gives a
                // null reply and is passed over.
                xcb_get_property_reply_t* property = xcb_get_property_reply(
                    connection,
                    xcb_get_property(connection, 0, children[i], atom->atom, XCB_ATOM_ANY, 0, 0),
                    nullptr);
                found = property && property->type != XCB_NONE;
                std::free(property);
            }
            std::free(tree);
        }
        std::free(atom);
    }
    // xcb_connect returns an object even on failure, so this runs on both paths.
    xcb_disconnect(connection);
    return found;
}

// A process of this user's with that command name.
bool OwnProcessNamed(const char* command) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat info {};
        // A process can end between the listing and this call; it is then skipped.
        if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != getuid()) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == command) return true;
    }
    return false;
}

}  // namespace

std::string RunningX11Host(SessionBus* bus) {
    if (XScreenSaverRuns()) return "XScreenSaver";
    if (bus && bus->NameHasOwner("org.mate.ScreenSaver")) return "MATE's screensaver";
    if (bus && bus->NameHasOwner("org.xfce.ScreenSaver")) return "Xfce's screensaver";
    if (OwnProcessNamed("xss-lock")) return "xss-lock";
    return {};
}

}  // namespace ravelmoor::idle
