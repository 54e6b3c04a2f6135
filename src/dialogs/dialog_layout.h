#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "dialogs/font_styles.h"
#include "dialogs/hyperlink_rules.h"
#include "gfx/colour.h"

namespace ravelmoor::dialog_layout {

// The set-up and About dialogs as data: every control with what it is,
// where it stands, what it says and how it looks, in creation order. Each
// platform builds its windows by walking these tables and translates only
// the kind of each control into a widget of its own; the tables themselves
// are in dialog_layout.cpp.

// What a control is. This is the one thing a platform translates.
enum class ControlKind {
    Frame,        // an unfilled rectangle: a pen kFramePenWidth wide along its edges
    Rule,         // a filled rectangle without an outline
    Label,        // text sized to its caption; it never takes the focus
    SpacedLabel,  // a label whose letters spread over its width, evenly between
                  // the title's two capitals
    Button,       // a push button; Enter presses it while it has the focus
    SpeedButton,  // a button that never takes the focus, with a hint
    StaticText,   // text in a sunken box of fixed size, cut at its right edge
    CheckBox,
    TrackBar,   // horizontal, with a tick below it at every position
    Image,      // the program's logo at its own size at 96 DPI; the control takes its size
    Hyperlink,  // a label that behaves as a link (dialogs/hyperlink_rules.h)
};

// What a control is for; its name, from RoleName, is the control's name on
// every platform.
enum class ControlRole {
    Frame,
    TitleCapitalLeft,
    TitleMiddle,
    TitleCapitalRight,
    TitleRule,
    Subtitle,
    SelectMusicButton,
    SpeedLabel,
    SlowLabel,
    FastLabel,
    UpperRule,
    LowerRule,
    CancelButton,
    OkButton,
    MusicFileText,
    PlayMusicCheck,
    ClearButton,
    SpeedBar,
    AboutButton,
    CreatedByLabel,
    AuthorLabel,
    Logo,
    WebsiteLink,
    EmailLink,
};

// "okButton", "titleCapitalLeft" and so on.
std::string_view RoleName(ControlRole role);

// Left and top within the client area, width and height, in pixels at 96
// pixels per inch.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A font as the layout names it: a Windows face, which each platform maps
// to what it has, the character height in pixels, and the styles.
struct LayoutFont {
    std::string_view face;
    int height = 0;
    FontStyles styles{};
    friend bool operator==(const LayoutFont&, const LayoutFont&) = default;
};

inline constexpr LayoutFont kWindowFont{"MS Sans Serif", 11};

inline constexpr int kFramePenWidth = 3;
inline constexpr ColourRef kBlack = MakeColourRef(0, 0, 0);
// The links' colour while the pointer is over them.
inline constexpr ColourRef kLinkYellow = MakeColourRef(255, 255, 0);

enum class Pointer { Arrow, Hand };

struct Control {
    ControlRole role = ControlRole::Frame;
    ControlKind kind = ControlKind::Label;
    // An ampersand marks the letter that Alt presses; it is not drawn.
    std::string_view caption{};
    // Controls that size themselves to their caption or picture keep the
    // left and top; the size given is the design size.
    Rect rect{};
    LayoutFont font = kWindowFont;
    // The text's, pen's or fill's colour. None: the control keeps the
    // system's own colours, as buttons do.
    std::optional<ColourRef> colour = kGold;
    // Whether the control takes the keyboard focus, and its place in the
    // tab order (-1: none, as for the painted controls).
    bool tabStop = false;
    int tabOrder = -1;
    // Shown while the pointer rests on the control.
    std::string_view hint{};
    Pointer pointer = Pointer::Arrow;
    // A hyperlink's address and its look under the pointer.
    std::string_view url{};
    FontLook hover{};
};

struct DialogLayout {
    std::string_view title{};  // the window's text, which no title bar shows
    int width = 0;             // of the client area; the window has no border
    int height = 0;
    LayoutFont font{};  // the window font, which controls take unless they name another
    ColourRef textColour = kGold;
    ColourRef background = kBlack;
    int framePenWidth = kFramePenWidth;  // of the Frame controls
    std::span<const Control> controls{};
};

const DialogLayout& SetupLayout();
const DialogLayout& AboutLayout();

// The control of `role`, or nullptr when the dialog has none.
const Control* Find(const DialogLayout& layout, ControlRole role);
// The control of `role`; throws std::invalid_argument when the dialog has
// none.
const Control& Get(const DialogLayout& layout, ControlRole role);

}  // namespace ravelmoor::dialog_layout
