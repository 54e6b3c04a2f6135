#include "platform/win32/control_builder.h"

// The common controls need the types windows.h declares.
#include <commctrl.h>
#include <uxtheme.h>

#include <string>
#include <string_view>

#include "platform/win32/dialog_painting.h"
#include "platform/win32/hyperlink_label.h"
#include "platform/win32/wide_text.h"
#include "saver/built_in_content.h"

namespace ravelmoor::win32::dialog_look {
namespace {

using dialog_layout::Control;
using dialog_layout::ControlRole;
using dialog_layout::DialogLayout;
using Kind = dialog_layout::ControlKind;

bool IsPainted(Kind kind) {
    return kind == Kind::Frame || kind == Kind::Rule || kind == Kind::Label ||
           kind == Kind::SpacedLabel || kind == Kind::Image;
}

// A child control at its place in the table, in the given font.
HWND CreateControl(HWND parent, const wchar_t* windowClass, std::string_view text, DWORD style,
                   int id, const dialog_layout::Rect& rect, HFONT font) {
    HWND control = CreateWindowExW(
        0, windowClass, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, rect.left,
        rect.top, rect.width, rect.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND MakeHint(HWND parent, HWND control, std::string_view hint) {
    HWND tip = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (!tip) return nullptr;
    TTTOOLINFOW tool{};
    // The size that every version of the common controls accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    std::wstring text = WideFromUtf8(hint);
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

}  // namespace

DialogControls::DialogControls(HWND window, const DialogLayout& layout, ControlIdOf idOf, int dpi)
    : layout_(layout), dpi_(dpi), made_(layout.controls.size()) {
    for (std::size_t i = 0; i < made_.size(); ++i) {
        made_[i].control = &layout.controls[i];
        MakeControl(made_[i], window, idOf);
    }
    // The hints are pop-ups of their own, made once every control stands.
    for (Made& made : made_) {
        if (made.window && !made.control->hint.empty()) {
            made.hint = MakeHint(window, made.window, made.control->hint);
        }
    }
}

// The windows go before their fonts: a control must not keep a deleted one.
// A dialog laid out again for a new DPI makes its controls afresh, so the
// old ones must not stay behind.
DialogControls::~DialogControls() {
    for (Made& made : made_) {
        if (made.hint && IsWindow(made.hint)) DestroyWindow(made.hint);
        made.link.reset();
        if (made.window && IsWindow(made.window)) DestroyWindow(made.window);
    }
}

void DialogControls::MakeControl(Made& made, HWND parent, ControlIdOf idOf) {
    const Control& control = *made.control;
    if (control.kind == Kind::Image) {
        logo_ = LoadLogo();
        return;
    }
    if (control.kind == Kind::Hyperlink) {
        made.link = std::make_unique<HyperlinkLabel>(
            parent, control.rect.left, control.rect.top, std::string(control.caption),
            std::string(control.font.face), -control.font.height);
        made.link->SetFont(
            FontLook{control.colour.value_or(layout_.textColour), control.font.styles});
        made.link->SetHyperlinkColour(control.hover.colour);
        made.link->SetHyperlinkStyle(control.hover.styles);
        if (control.pointer == dialog_layout::Pointer::Hand) {
            made.link->SetPointer(LoadCursorW(nullptr, IDC_HAND));
        }
        made.link->SetUrl(std::string(control.url));
        made.window = made.link->Handle();
        return;
    }
    made.font = FontOf(control.font);
    if (IsPainted(control.kind)) return;

    const std::string_view caption = control.caption;
    const DWORD tabStop = control.tabStop ? WS_TABSTOP : 0;
    const int id = idOf(control.role);
    HFONT font = made.font.Handle();
    switch (control.kind) {
        case Kind::Button:
            made.window = CreateControl(parent, WC_BUTTONW, caption, tabStop | BS_PUSHBUTTON, id,
                                        control.rect, font);
            break;
        case Kind::SpeedButton:
            made.window = CreateControl(parent, WC_STATICW, caption, SS_OWNERDRAW | SS_NOTIFY, id,
                                        control.rect, font);
            break;
        case Kind::StaticText:
            // A path is shown as it is: an ampersand in it is no accelerator.
            made.window =
                CreateControl(parent, WC_STATICW, caption,
                              SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_SUNKEN, id, control.rect, font);
            break;
        case Kind::CheckBox:
            made.window = CreateControl(parent, WC_BUTTONW, caption, tabStop | BS_AUTOCHECKBOX, id,
                                        control.rect, font);
            // A themed check box draws its caption in the theme's colour;
            // the classic one takes the gold from WM_CTLCOLORSTATIC.
            SetWindowTheme(made.window, L"", L"");
            break;
        case Kind::TrackBar:
            made.window = CreateControl(parent, TRACKBAR_CLASSW, caption,
                                        tabStop | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS, id,
                                        control.rect, font);
            break;
        default:
            break;
    }
}

const DialogControls::Made* DialogControls::Find(ControlRole role) const {
    for (const Made& made : made_) {
        if (made.control->role == role) return &made;
    }
    return nullptr;
}

const DialogControls::Made* DialogControls::FindByWindow(HWND window) const {
    if (!window) return nullptr;
    for (const Made& made : made_) {
        if (made.window == window) return &made;
    }
    return nullptr;
}

HWND DialogControls::Handle(ControlRole role) const {
    const Made* made = Find(role);
    return made ? made->window : nullptr;
}

HyperlinkLabel* DialogControls::Link(ControlRole role) const {
    const Made* made = Find(role);
    return made ? made->link.get() : nullptr;
}

HWND DialogControls::Hint(ControlRole role) const {
    const Made* made = Find(role);
    return made ? made->hint : nullptr;
}

void DialogControls::PaintControl(HDC dc, const Made& made) const {
    const Control& control = *made.control;
    const COLORREF colour = control.colour.value_or(layout_.textColour);
    switch (control.kind) {
        case Kind::Frame:
            PaintFrame(dc, control.rect, colour, layout_.framePenWidth);
            break;
        case Kind::Rule:
            PaintRule(dc, control.rect, colour);
            break;
        case Kind::Label:
            PaintLabel(dc, made.font.Handle(), control.caption, control.rect.left, control.rect.top,
                       colour);
            break;
        case Kind::SpacedLabel:
            PaintSpacedLabel(dc, made.font.Handle(), control.caption, control.rect, colour);
            break;
        case Kind::Image:
            PaintPicture(dc, logo_, control.rect.left, control.rect.top, dpi_);
            break;
        default:
            break;
    }
}

void DialogControls::Paint(HWND dialog) const {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(dialog, &ps);
    for (const Made& made : made_) PaintControl(dc, made);
    EndPaint(dialog, &ps);
}

LRESULT DialogControls::ControlColours(WPARAM deviceContext) const {
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    SetTextColor(dc, layout_.textColour);
    SetBkColor(dc, layout_.background);
    return reinterpret_cast<LRESULT>(BlackBrush());
}

bool DialogControls::DrawItem(const DRAWITEMSTRUCT& item) const {
    const Made* made = FindByWindow(item.hwndItem);
    if (!made || made->control->kind != Kind::SpeedButton) return false;
    // A speed button keeps the system's colours, whatever the window's gold.
    PaintSpeedButton(item, made->font.Handle(),
                     made->control->colour.value_or(GetSysColor(COLOR_WINDOWTEXT)),
                     made->control->caption);
    return true;
}

std::optional<LRESULT> DialogControls::CustomDraw(const NMHDR& header) const {
    const Made* made = FindByWindow(header.hwndFrom);
    if (!made || made->control->kind != Kind::TrackBar || header.code != NM_CUSTOMDRAW) {
        return std::nullopt;
    }
    const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT || draw.dwItemSpec != TBCD_TICS) {
        return CDRF_DODEFAULT;
    }
    return PaintTrackBarTicks(made->window, draw.hdc) ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
}

}  // namespace ravelmoor::win32::dialog_look
