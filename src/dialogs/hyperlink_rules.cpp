#include "dialogs/hyperlink_rules.h"

namespace ravelmoor {

void HyperlinkRules::MouseEnter(FontLook& font) {
    normalStyle_ = font.styles;
    normalColour_ = font.colour;
    font.styles = hyperlinkStyle_;
    font.colour = hyperlinkColour_;
}

void HyperlinkRules::MouseLeave(FontLook& font) const {
    font.styles = normalStyle_;
    font.colour = normalColour_;
}

bool HyperlinkRules::LeftButtonUp(bool overLabel) {
    const bool pressed = leftButtonDown_;
    leftButtonDown_ = false;
    return pressed && overLabel;
}

void HyperlinkRules::Click(const AddressOpener& open) const {
    if (onClick_) onClick_();
    if (open) open(url_);
}

}  // namespace ravelmoor
