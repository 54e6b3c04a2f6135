#include "dialogs/dialog_layout.h"

#include <array>
#include <stdexcept>
#include <string>

#include "dialogs/about_settings.h"

namespace ravelmoor::dialog_layout {
namespace {

using Kind = ControlKind;
using Role = ControlRole;

constexpr int kWidth = 346;
constexpr int kHeight = 255;

constexpr LayoutFont kCapitalFont{"Times New Roman", 64};
constexpr LayoutFont kTitleFont{"Times New Roman", 37};
constexpr LayoutFont kSubtitleFont{"Times New Roman", 21, FontStyle::Bold | FontStyle::Italic};
constexpr LayoutFont kSystemFont{"System", 11};
constexpr LayoutFont kLinkFont{"MS Sans Serif", 11, FontStyle::Underline};
constexpr FontLook kLinkHover{kLinkYellow, FontStyle::Underline};

// The frame lies beneath everything, so it is made first.
constexpr Control kFrame{
    .role = Role::Frame,
    .kind = Kind::Frame,
    .rect = {0, 0, kWidth, kHeight},
};
constexpr Control kTitleCapitalLeft{
    .role = Role::TitleCapitalLeft,
    .kind = Kind::Label,
    .caption = "R",
    .rect = {12, 12, 46, 73},
    .font = kCapitalFont,
};
constexpr Control kTitleMiddle{
    .role = Role::TitleMiddle,
    .kind = Kind::SpacedLabel,
    .caption = "a v e l m o o",
    .rect = {60, 12, 233, 42},
    .font = kTitleFont,
};
constexpr Control kTitleCapitalRight{
    .role = Role::TitleCapitalRight,
    .kind = Kind::Label,
    .caption = "R",
    .rect = {296, 12, 40, 73},
    .font = kCapitalFont,
};
constexpr Control kTitleRule{
    .role = Role::TitleRule,
    .kind = Kind::Rule,
    .rect = {60, 56, 233, 2},
};

// Made in this order, which is also the order they stack in. The tab
// order follows the order of making among the controls that have one.
constexpr std::array kSetupControls{
    kFrame,
    kTitleCapitalLeft,
    kTitleMiddle,
    kTitleCapitalRight,
    Control{
        .role = Role::Subtitle,
        .kind = Kind::Label,
        .caption = "Screen saver set-up",
        .rect = {92, 64, 167, 24},
        .font = kSubtitleFont,
    },
    Control{
        .role = Role::SelectMusicButton,
        .kind = Kind::SpeedButton,
        .caption = "...",
        .rect = {312, 116, 19, 18},
        .font = kSystemFont,
        .colour = std::nullopt,
        .hint = "Select music",
    },
    Control{
        .role = Role::SpeedLabel,
        .kind = Kind::Label,
        .caption = "Speed",
        .rect = {140, 176, 31, 13},
    },
    Control{
        .role = Role::SlowLabel,
        .kind = Kind::Label,
        .caption = "Slow",
        .rect = {12, 176, 23, 13},
    },
    Control{
        .role = Role::FastLabel,
        .kind = Kind::Label,
        .caption = "Fast",
        .rect = {308, 176, 20, 13},
    },
    Control{
        .role = Role::UpperRule,
        .kind = Kind::Rule,
        .rect = {12, 164, 321, 2},
    },
    Control{
        .role = Role::LowerRule,
        .kind = Kind::Rule,
        .rect = {12, 216, 321, 2},
    },
    kTitleRule,
    // Escape presses Cancel; no button is the default, so Enter presses
    // whichever has the focus, Cancel when the window opens.
    Control{
        .role = Role::CancelButton,
        .kind = Kind::Button,
        .caption = "&Cancel",
        .rect = {260, 223, 75, 25},
        .colour = std::nullopt,
        .tabStop = true,
        .tabOrder = 0,
    },
    Control{
        .role = Role::OkButton,
        .kind = Kind::Button,
        .caption = "&Ok",
        .rect = {100, 223, 75, 25},
        .colour = std::nullopt,
        .tabStop = true,
        .tabOrder = 1,
    },
    // In the tab order, but it never takes the focus.
    Control{
        .role = Role::MusicFileText,
        .kind = Kind::StaticText,
        .rect = {12, 116, 301, 17},
        .tabOrder = 2,
    },
    Control{
        .role = Role::PlayMusicCheck,
        .kind = Kind::CheckBox,
        .caption = "Play &music",
        .rect = {12, 99, 97, 15},
        .tabStop = true,
        .tabOrder = 3,
    },
    Control{
        .role = Role::ClearButton,
        .kind = Kind::Button,
        .caption = "C&lear",
        .rect = {256, 135, 75, 25},
        .colour = std::nullopt,
        .tabStop = true,
        .tabOrder = 4,
    },
    Control{
        .role = Role::SpeedBar,
        .kind = Kind::TrackBar,
        .rect = {12, 192, 317, 21},
        .colour = std::nullopt,
        .tabStop = true,
        .tabOrder = 5,
    },
    Control{
        .role = Role::AboutButton,
        .kind = Kind::Button,
        .caption = "&About...",
        .rect = {180, 224, 75, 25},
        .colour = std::nullopt,
        .tabStop = true,
        .tabOrder = 6,
    },
};

// The title's labels are made right to left here, which changes nothing on
// screen: they do not overlap.
constexpr std::array kAboutControls{
    kFrame,
    kTitleCapitalRight,
    kTitleMiddle,
    kTitleCapitalLeft,
    kTitleRule,
    Control{
        .role = Role::Subtitle,
        .kind = Kind::Label,
        .caption = "Screen saver",
        .rect = {112, 64, 109, 24},
        .font = kSubtitleFont,
    },
    Control{
        .role = Role::CreatedByLabel,
        .kind = Kind::Label,
        .caption = "Created by",
        .rect = {140, 108, 51, 13},
    },
    // The credit line's name, sized as its caption comes out.
    Control{
        .role = Role::AuthorLabel,
        .kind = Kind::Label,
        .caption = "Ravelmoor team",
        .rect = {132, 124, 81, 13},
    },
    Control{
        .role = Role::Logo,
        .kind = Kind::Image,
        .rect = {8, 208, 114, 41},
        .colour = std::nullopt,
    },
    Control{
        .role = Role::WebsiteLink,
        .kind = Kind::Hyperlink,
        .caption = "Visit the Ravelmoor Castle website",
        .rect = {84, 148, 174, 13},
        .font = kLinkFont,
        .pointer = Pointer::Hand,
        .url = about_settings::kWebsiteUrl,
        .hover = kLinkHover,
    },
    Control{
        .role = Role::EmailLink,
        .kind = Kind::Hyperlink,
        .caption = "E-mail me",
        .rect = {144, 176, 45, 13},
        .font = kLinkFont,
        .pointer = Pointer::Hand,
        .url = about_settings::kEmailUrl,
        .hover = kLinkHover,
    },
    // The only control that takes the focus. Enter, Escape and Alt+O press
    // it, and it ends the dialog.
    Control{
        .role = Role::OkButton,
        .kind = Kind::Button,
        .caption = "&Ok",
        .rect = {264, 222, 75, 25},
        .colour = std::nullopt,
        .tabStop = true,
        .tabOrder = 0,
    },
};

constexpr DialogLayout kSetupLayout{.title = "",
                                    .width = kWidth,
                                    .height = kHeight,
                                    .font = kWindowFont,
                                    .controls = kSetupControls};
constexpr DialogLayout kAboutLayout{.title = "About...",
                                    .width = kWidth,
                                    .height = kHeight,
                                    .font = kWindowFont,
                                    .controls = kAboutControls};

}  // namespace

std::string_view RoleName(ControlRole role) {
    switch (role) {
        case Role::Frame:
            return "frame";
        case Role::TitleCapitalLeft:
            return "titleCapitalLeft";
        case Role::TitleMiddle:
            return "titleMiddle";
        case Role::TitleCapitalRight:
            return "titleCapitalRight";
        case Role::TitleRule:
            return "titleRule";
        case Role::Subtitle:
            return "subtitle";
        case Role::SelectMusicButton:
            return "selectMusicButton";
        case Role::SpeedLabel:
            return "speedLabel";
        case Role::SlowLabel:
            return "slowLabel";
        case Role::FastLabel:
            return "fastLabel";
        case Role::UpperRule:
            return "upperRule";
        case Role::LowerRule:
            return "lowerRule";
        case Role::CancelButton:
            return "cancelButton";
        case Role::OkButton:
            return "okButton";
        case Role::MusicFileText:
            return "musicFileText";
        case Role::PlayMusicCheck:
            return "playMusicCheck";
        case Role::ClearButton:
            return "clearButton";
        case Role::SpeedBar:
            return "speedBar";
        case Role::AboutButton:
            return "aboutButton";
        case Role::CreatedByLabel:
            return "createdByLabel";
        case Role::AuthorLabel:
            return "authorLabel";
        case Role::Logo:
            return "logo";
        case Role::WebsiteLink:
            return "websiteLink";
        case Role::EmailLink:
            return "emailLink";
    }
    return "";
}

const DialogLayout& SetupLayout() { return kSetupLayout; }
const DialogLayout& AboutLayout() { return kAboutLayout; }

const Control* Find(const DialogLayout& layout, ControlRole role) {
    for (const Control& control : layout.controls) {
        if (control.role == role) return &control;
    }
    return nullptr;
}

const Control& Get(const DialogLayout& layout, ControlRole role) {
    const Control* control = Find(layout, role);
    if (!control) {
        throw std::invalid_argument("no " + std::string(RoleName(role)) + " in this dialog");
    }
    return *control;
}

}  // namespace ravelmoor::dialog_layout
