/*
 * Works out the dots per inch for the caption. The overload that takes a connection fetches the
 * resource text and the environment's scale, and leaves the arithmetic to the other, which needs
 * no server.
 */
#include "platform/x11/screen_density.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace ravelmoor::x11 {
namespace {

constexpr double kBaseDotsPerInch = 96.0;

// A number at the start of `text` that is greater than 0, else 0.
double PositiveNumber(std::string_view text) {
    // strtod reads up to a terminating null, which a view into a longer text does not have at its
    // own end.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return end != copy.c_str() && value > 0 ? value : 0.0;
}

}  // namespace

double CaptionDotsPerInch(const char* resources, int length, const char* scaleFactor) {
    double dpi = kBaseDotsPerInch;
    const std::string_view all(resources ? resources : "", resources ? length : 0);
    for (std::size_t at = 0; at < all.size();) {
        // A last line without a newline ends at the text's end, and the step past it stops the
        // loop.
        const std::size_t end = std::min(all.find('\n', at), all.size());
        std::string_view line = all.substr(at, end - at);
        at = end + 1;
        constexpr std::string_view kName = "Xft.dpi:";
        if (line.substr(0, kName.size()) != kName) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // A later line with a usable number overrules an earlier one; an unusable one changes
        // nothing. A value of 144 with a scale factor of 1.5 gives 216.
        if (const double value = PositiveNumber(line); value > 0) dpi = value;
    }
    if (scaleFactor) {
        if (const double factor = PositiveNumber(scaleFactor); factor > 0) dpi *= factor;
    }
    return dpi;
}

double CaptionDotsPerInch(xcb_connection_t* connection, const xcb_screen_t& screen) {
    // The resource database is a string property of the root window
    // (xrdb's), at most a few kilobytes.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen.root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                         1 << 16),
        nullptr);
    const char* text = reply ? static_cast<const char*>(xcb_get_property_value(reply)) : nullptr;
    const int length = reply ? xcb_get_property_value_length(reply) : 0;
    // The text lies inside the reply, so it is parsed before the reply is freed. Without a reply
    // the base of 96 is still scaled.
    const double dpi = CaptionDotsPerInch(text, length, std::getenv("QT_SCALE_FACTOR"));
    std::free(reply);
    return dpi;
}

}  // namespace ravelmoor::x11
