/*
 * Makes windows that cover a monitor and deals with the window manager through properties and
 * client messages. The constructor waits for the atoms and builds the blank cursor; Create gives
 * both to each new window, and the other methods then work on a window by its id. Past the
 * constructor, requests are only queued: nothing here flushes them or waits for their errors.
 * Mapping and destroying a window are left to the caller, who holds the id.
 */
#include "platform/x11/full_screen_window.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

namespace ravelmoor::x11 {
namespace {

constexpr std::string_view kTitle = "Ravelmoor";
// WM_CLASS: the instance, then the class, each ended by a zero.
constexpr char kClass[] = "ravelmoor\0Ravelmoor";

// Replaces the property's old value. `count` is in units of `format` bits, not bytes: five 32-bit
// hints are 5, a nine-letter title in format 8 is 9.
void SetProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 xcb_atom_t type, int format, std::size_t count, const void* data) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type,
                        static_cast<std::uint8_t>(format), static_cast<std::uint32_t>(count), data);
}

}  // namespace

// Pairs each name with the member it fills, so a further atom needs a member and one row in the
// table.
ShowAtoms ShowAtoms::Ask(xcb_connection_t* connection) {
    ShowAtoms atoms;
    struct Name {
        const char* text;
        xcb_atom_t ShowAtoms::*field;
    };
    static constexpr Name kNames[] = {
        {"WM_PROTOCOLS", &ShowAtoms::wmProtocols},
        {"WM_DELETE_WINDOW", &ShowAtoms::wmDeleteWindow},
        {"_NET_WM_PING", &ShowAtoms::netWmPing},
        {"_NET_WM_NAME", &ShowAtoms::netWmName},
        {"UTF8_STRING", &ShowAtoms::utf8String},
        {"_NET_WM_STATE", &ShowAtoms::netWmState},
        {"_NET_WM_STATE_FULLSCREEN", &ShowAtoms::netWmStateFullscreen},
        {"_NET_WM_STATE_ABOVE", &ShowAtoms::netWmStateAbove},
        {"_NET_WM_STATE_STAYS_ON_TOP", &ShowAtoms::netWmStateStaysOnTop},
        {"_NET_WM_WINDOW_TYPE", &ShowAtoms::netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &ShowAtoms::netWmWindowTypeNormal},
        {"_NET_WM_PID", &ShowAtoms::netWmPid},
        {"_NET_ACTIVE_WINDOW", &ShowAtoms::netActiveWindow},
        {"_MOTIF_WM_HINTS", &ShowAtoms::motifWmHints},
    };
    // Every question first, then every answer: one round trip.
    xcb_intern_atom_cookie_t cookies[std::size(kNames)];
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        // The 0 is only_if_exists: the server makes an atom for a name it has not met, so these
        // are valid even where no window manager runs.
        cookies[i] = xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(std::strlen(kNames[i].text)), kNames[i].text);
    }
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        // Without a reply the member stays XCB_NONE. The reply is the caller's to free, and free
        // takes a null.
        if (reply) atoms.*(kNames[i].field) = reply->atom;
        std::free(reply);
    }
    return atoms;
}

// Keeps the connection and a reference to the screen without owning them, so both must outlive
// this object.
FullScreenWindows::FullScreenWindows(xcb_connection_t* connection, const xcb_screen_t& screen)
    : connection_(connection), screen_(screen), atoms_(ShowAtoms::Ask(connection)) {
    // A cursor of one pixel that its mask leaves out: nothing shows.
    const xcb_pixmap_t empty = xcb_generate_id(connection_);
    // One bit deep, as a cursor's source and mask must be. A new pixmap's contents are undefined,
    // so it is filled with 0 before the cursor is made from it.
    xcb_create_pixmap(connection_, 1, empty, screen_.root, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    const std::uint32_t zero = 0;
    xcb_create_gc(connection_, gc, empty, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t pixel{0, 0, 1, 1};
    xcb_poly_fill_rectangle(connection_, empty, gc, 1, &pixel);
    xcb_free_gc(connection_, gc);
    blankCursor_ = xcb_generate_id(connection_);
    xcb_create_cursor(connection_, blankCursor_, empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
    // The server lets a pixmap go as soon as the cursor has been made from it.
    xcb_free_pixmap(connection_, empty);
}

// The connection must not have been closed yet, as it is asked for its error state. On a broken
// one there is nobody to ask, and the server frees a client's cursors when its connection ends.
FullScreenWindows::~FullScreenWindows() {
    if (!xcb_connection_has_error(connection_)) xcb_free_cursor(connection_, blankCursor_);
}

// The id is made on this side, so it is returned without waiting; an error from the server would
// turn up later in the event queue.
xcb_window_t FullScreenWindows::Create(const Monitor& monitor, xcb_window_t owner, bool exposures) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t events = (exposures ? std::uint32_t{XCB_EVENT_MASK_EXPOSURE} : 0u) |
                                 XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
    // The server reads these in ascending order of their mask bits, however the flags are combined
    // below, so a new value must go in at the place of its bit.
    const std::uint32_t values[] = {
        screen_.black_pixel,     // XCB_CW_BACK_PIXEL
        screen_.black_pixel,     // XCB_CW_BORDER_PIXEL
        XCB_GRAVITY_NORTH_WEST,  // XCB_CW_BIT_GRAVITY
        events,                  // XCB_CW_EVENT_MASK
        blankCursor_,            // XCB_CW_CURSOR
    };
    // Override-redirect is left unset, so a window manager may take charge of the window; that is
    // what gives the properties below their effect.
    xcb_create_window(
        connection_, XCB_COPY_FROM_PARENT, window, screen_.root,
        static_cast<std::int16_t>(monitor.left), static_cast<std::int16_t>(monitor.top),
        static_cast<std::uint16_t>(monitor.width), static_cast<std::uint16_t>(monitor.height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_.root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK |
            XCB_CW_CURSOR,
        values);

    // The title is set twice: WM_NAME as Latin-1 for older window managers, _NET_WM_NAME as UTF-8.
    // The same bytes serve both only while the title is plain ASCII.
    SetProperty(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, kTitle.size(),
                kTitle.data());
    SetProperty(connection_, window, atoms_.netWmName, atoms_.utf8String, 8, kTitle.size(),
                kTitle.data());
    // sizeof takes in the zero that ends the literal, so the class is terminated like the
    // instance: 10 + 10 = 20 bytes.
    SetProperty(connection_, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    // These are the two protocols that AnswerClientMessage handles; one added here needs a branch
    // there.
    const xcb_atom_t protocols[] = {atoms_.wmDeleteWindow, atoms_.netWmPing};
    SetProperty(connection_, window, atoms_.wmProtocols, XCB_ATOM_ATOM, 32, std::size(protocols),
                protocols);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    SetProperty(connection_, window, atoms_.netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    SetProperty(connection_, window, atoms_.netWmWindowType, XCB_ATOM_ATOM, 32, 1,
                &atoms_.netWmWindowTypeNormal);
    // Asked before the window is mapped, a window manager takes the state
    // from the property.
    const xcb_atom_t state[] = {atoms_.netWmStateFullscreen, atoms_.netWmStateAbove,
                                atoms_.netWmStateStaysOnTop};
    SetProperty(connection_, window, atoms_.netWmState, XCB_ATOM_ATOM, 32, std::size(state), state);
    // Motif's hints: the decorations field set, and none of them.
    const std::uint32_t motif[] = {2, 0, 0, 0, 0};
    SetProperty(connection_, window, atoms_.motifWmHints, atoms_.motifWmHints, 32, std::size(motif),
                motif);
    // WM_HINTS: the window takes the keyboard.
    const std::uint32_t hints[] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    // The first 1 marks the input field as set and the second is its value; the seven zeros are
    // fields left unset.
    SetProperty(connection_, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, std::size(hints),
                hints);
    // WM_NORMAL_HINTS: where and how large, as the program says.
    std::uint32_t normal[18] = {};
    normal[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    // The field is a signed 32-bit number. A monitor left of the origin at -1920 is sent as
    // 4294965376, the same bits, and is read back as -1920.
    normal[1] = static_cast<std::uint32_t>(monitor.left);
    normal[2] = static_cast<std::uint32_t>(monitor.top);
    normal[3] = static_cast<std::uint32_t>(monitor.width);
    normal[4] = static_cast<std::uint32_t>(monitor.height);
    SetProperty(connection_, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                std::size(normal), normal);
    // Marks the window as a transient of its owner, which a window manager normally keeps it
    // above.
    if (owner != XCB_NONE) {
        SetProperty(connection_, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    }
    return window;
}

// Under a window manager this is a request that it may alter or refuse. The values stand in the
// order of the mask bits: x, y, width, height.
void FullScreenWindows::Place(xcb_window_t window, const Monitor& monitor) {
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(monitor.left), static_cast<std::uint32_t>(monitor.top),
        static_cast<std::uint32_t>(monitor.width), static_cast<std::uint32_t>(monitor.height)};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void FullScreenWindows::Activate(xcb_window_t window) {
    // A window manager is asked, as a pager would; without one the focus
    // is set here, which a window manager may override.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms_.netActiveWindow;
    message.data.data32[0] = 1;  // from an application
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The event goes to the root with the substructure masks because that is where a window
    // manager listens. xcb sends exactly 32 bytes, the size of this message.
    xcb_send_event(connection_, 0, screen_.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // The window must be viewable when the server gets to this, or it answers with a Match error.
    // Should the window later be unmapped, the focus passes to its parent.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
}

// True only for a request to close, which is left to the caller to carry out. A ping is answered
// here and still gives false, as does a message of another type.
bool FullScreenWindows::AnswerClientMessage(const xcb_client_message_event_t& message) {
    if (message.type != atoms_.wmProtocols || message.format != 32) return false;
    const xcb_atom_t protocol = message.data.data32[0];
    if (protocol == atoms_.wmDeleteWindow) return true;
    if (protocol == atoms_.netWmPing) {
        // Sent back to the root: the program is alive.
        xcb_client_message_event_t reply = message;
        // Only the window changes: the timestamp and the pinged window's id in the data must go
        // back as they came, for the window manager to match them.
        reply.window = screen_.root;
        xcb_send_event(connection_, 0, screen_.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&reply));
    }
    return false;
}

}  // namespace ravelmoor::x11
