#pragma once

#include <functional>
#include <string>
#include <utility>

#include "dialogs/font_styles.h"
#include "gfx/colour.h"

namespace ravelmoor {

// The part of a label's font that a link's hover changes.
struct FontLook {
    ColourRef colour = 0;
    FontStyles styles;
    friend bool operator==(const FontLook&, const FontLook&) = default;
};

// The hover colour a link starts with: blue, the Windows link default.
inline constexpr ColourRef kLinkBlue = MakeColourRef(0, 0, 255);

// Hands an address, whole, to whatever opens it: the desktop or the system
// shell in the program, a recorder in tests.
using AddressOpener = std::function<void(const std::string& address)>;

// What a text label that behaves as a link does, whatever toolkit draws it.
// Each platform's HyperlinkLabel reports the pointer and the mouse buttons
// here and shows the look it is given back.
//
// While the pointer is over the label its text takes the link colour and
// style; when the pointer leaves, the look the font had on entry comes back.
// Nothing records which look shows: entries and exits come in pairs. A
// click runs the click handler first and then opens the address.
class HyperlinkRules {
public:
    // The look under the pointer. Changing it does not repaint: the new
    // look shows at the next entry.
    ColourRef HyperlinkColour() const { return hyperlinkColour_; }
    void SetHyperlinkColour(ColourRef colour) { hyperlinkColour_ = colour; }
    FontStyles HyperlinkStyle() const { return hyperlinkStyle_; }
    void SetHyperlinkStyle(FontStyles styles) { hyperlinkStyle_ = styles; }

    // The address a click opens, whole, whatever its length.
    const std::string& Url() const { return url_; }
    void SetUrl(std::string url) { url_ = std::move(url); }

    // Runs at the start of every click, before the address is opened.
    void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

    // The pointer has moved onto the label: `font`, its look at this
    // moment, is kept for the exit and becomes the link look.
    void MouseEnter(FontLook& font);
    // The pointer has left: `font` gets the look kept at the entry back,
    // undoing whatever changed it meanwhile.
    void MouseLeave(FontLook& font) const;

    // A click is a left press and a left release over the label. The
    // release says whether it completes one; a press dragged off the label,
    // or one whose mouse capture was lost, completes none.
    void LeftButtonDown() { leftButtonDown_ = true; }
    bool LeftButtonUp(bool overLabel);
    void ForgetPress() { leftButtonDown_ = false; }

    // A click: the click handler first, then the address goes to `open`.
    // An exception from the handler ends the click before the address is
    // opened. What the opener makes of the address is not examined.
    void Click(const AddressOpener& open) const;

private:
    ColourRef hyperlinkColour_ = kLinkBlue;
    FontStyles hyperlinkStyle_ = FontStyle::Underline;
    ColourRef normalColour_ = 0;
    FontStyles normalStyle_;
    std::string url_;
    std::function<void()> onClick_;
    bool leftButtonDown_ = false;
};

}  // namespace ravelmoor
