/*
 * Builds a borderless dialog window from a layout table, paints it and runs its message loop.
 * RegisterDialogClass has to come before CreateDialogWindow, and DialogControls then fills the
 * finished window with the table's entries. Each entry becomes a Made record, which holds the
 * font, window, link and hint that belong to it. Paint draws the records that have no window of
 * their own, while ControlColours, DrawItem and CustomDraw answer the messages that native
 * controls send to their parent. Those answers go by the window handle, whereas the dialog's own
 * code asks for a control by its role.
 */
#include "platform/win32/dialog_look.h"

#include <uxtheme.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "dialogs/error_box_text.h"
#include "dialogs/scaled_layout.h"
#include "platform/win32/hyperlink_label.h"
#include "platform/win32/wide_text.h"
#include "saver/built_in_content.h"

namespace ravelmoor::win32::dialog_look {
namespace {

using dialog_layout::Control;
using dialog_layout::ControlRole;
using dialog_layout::DialogLayout;
using Kind = dialog_layout::ControlKind;

// GDI leaves out a rectangle's right and bottom edges, so left 10 and width 20 give right 30 and
// cover pixels 10 to 29.
RECT RectOf(const dialog_layout::Rect& r) {
    return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
}

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A pen `pen` pixels wide along the inside of the rectangle's edges, drawn
// as four strips.
void PaintFrame(HDC dc, const dialog_layout::Rect& r, COLORREF colour, int pen) {
    const int right = r.left + r.width;
    const int bottom = r.top + r.height;
    // The strips are top, bottom, left and right. With a 100 by 50 rectangle at 0,0 and a pen of
    // 3, the bottom strip covers rows 47 to 49 and the right one columns 97 to 99. They overlap in
    // the corners, which does no harm with one solid colour.
    const RECT strips[] = {
        {r.left, r.top, right, r.top + pen},
        {r.left, bottom - pen, right, bottom},
        {r.left, r.top, r.left + pen, bottom},
        {right - pen, r.top, right, bottom},
    };
    for (const RECT& strip : strips) FillWith(dc, strip, colour);
}

void PaintLabel(HDC dc, HFONT font, std::string_view caption, int left, int top, COLORREF colour) {
    // TextOutW counts UTF-16 units, not UTF-8 bytes, so the length must come from the converted
    // text.
    const std::wstring text = WideFromUtf8(caption);
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc, left, top, text.c_str(), static_cast<int>(text.size()));
    // The caller's font goes back in because a font must not be deleted while a device context
    // still has it selected.
    SelectObject(dc, previous);
}

// The title's middle word spreads over its width (the rule beneath it), so
// it stands evenly between the two capitals whatever font the system puts
// in for Times New Roman.
void PaintSpacedLabel(HDC dc, HFONT font, std::string_view caption, const dialog_layout::Rect& r,
                      COLORREF colour) {
    const std::wstring text = WideFromUtf8(caption);
    const int count = static_cast<int>(text.size());
    // Besides having nothing to draw, an empty caption would make the division by count below
    // fail.
    if (count == 0) return;
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE natural{};
    GetTextExtentPoint32W(dc, text.c_str(), count, &natural);
    // With a width of 100, a natural width of 70 and six letters, extra is 30 / 6 = 5. The spread
    // text then measures 100, its letters alone 95, and it starts (100 - 95) / 2 = 2 pixels in.
    // Text already wider than the rectangle gets no extra and hangs over both sides equally.
    const int extra = natural.cx < r.width ? (r.width - natural.cx) / count : 0;
    const int oldExtra = SetTextCharacterExtra(dc, extra);
    SIZE spread{};
    GetTextExtentPoint32W(dc, text.c_str(), count, &spread);
    // The spacing after the last letter is blank: centre the letters alone.
    const int inked = spread.cx - extra;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc, r.left + (r.width - inked) / 2, r.top, text.c_str(), count);
    // The spacing is a setting of the device context, so left in place it would spread the labels
    // painted after this one.
    SetTextCharacterExtra(dc, oldExtra);
    SelectObject(dc, previous);
}

// The picture at the dialog's DPI: unscaled at 96, stretched by DPI/96
// above it.
void PaintPicture(HDC dc, const Picture& picture, int left, int top, int dpi) {
    if (picture.width <= 0 || picture.height <= 0) return;
    // 0xFFRRGGBB top-down is a 32-bit DIB's own layout.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // A negative height marks the rows as running from the top down; a positive one would show the
    // picture upside down.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (dpi == dialog_layout::kDesignDpi) {
        SetDIBitsToDevice(dc, left, top, picture.width, picture.height, 0, 0, 0, picture.height,
                          picture.pixels.data(), &info, DIB_RGB_COLORS);
        return;
    }
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    // Windows asks for the brush origin to be set again after choosing HALFTONE, or the brush
    // pattern can be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, left, top, dialog_layout::ScaleToDpi(picture.width, dpi),
                  dialog_layout::ScaleToDpi(picture.height, dpi), 0, 0, picture.width,
                  picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

// MakeControl uses this to stop before making a window. A kind added here also needs a case in
// PaintControl, or it will not appear at all.
bool IsPainted(Kind kind) {
    return kind == Kind::Frame || kind == Kind::Rule || kind == Kind::Label ||
           kind == Kind::SpacedLabel || kind == Kind::Image;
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
    // TTF_IDISHWND says that uId is a window handle, so the whole control is the hint's area.
    // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so the message loop
    // need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    std::wstring text = WideFromUtf8(hint);
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

}  // namespace

Font::Font(std::string_view face, int height, FontStyles styles, BYTE family)
    : font_(CreateFontW(height, 0, 0, 0, styles.Has(FontStyle::Bold) ? FW_BOLD : FW_NORMAL,
                        styles.Has(FontStyle::Italic) ? TRUE : FALSE,
                        styles.Has(FontStyle::Underline) ? TRUE : FALSE,
                        styles.Has(FontStyle::StrikeOut) ? TRUE : FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | family, WideFromUtf8(face).c_str())) {}

Font::~Font() {
    if (font_) DeleteObject(font_);
}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (font_) DeleteObject(font_);
        font_ = other.font_;
        other.font_ = nullptr;
    }
    return *this;
}

Font FontOf(const dialog_layout::LayoutFont& font) {
    // The family only matters when the face is not found. The height is negated because
    // CreateFontW reads a negative value as the character height and a positive one as the taller
    // cell height: 11 in the table becomes -11.
    const BYTE family = font.face == "Times New Roman" ? FF_ROMAN : FF_DONTCARE;
    return Font(font.face, -font.height, font.styles, family);
}

// A stock object belongs to the system and need not be deleted, so it can be handed out for every
// colour message without using up GDI handles.
HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class name can be registered only once per instance. On a second call the class stays as
    // it is, with the procedure it was first given.
    if (GetClassInfoExW(instance, className, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = BlackBrush();
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

HWND CreateDialogWindow(HINSTANCE instance, const wchar_t* className, const DialogLayout& layout,
                        HWND owner, void* object) {
    // No border and no title bar: the window rectangle is the client area.
    // WS_CLIPCHILDREN keeps the painted frame and labels from flickering
    // over the controls.
    return CreateWindowExW(WS_EX_CONTROLPARENT, className, WideFromUtf8(layout.title).c_str(),
                           WS_POPUP | WS_CLIPCHILDREN, 0, 0, layout.width, layout.height, owner,
                           nullptr, instance, object);
}

void CentreOnScreen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A 400 by 300 window on a 1920 by 1080 screen goes to 760, 390. A window larger than the
    // screen gets negative coordinates and overhangs on both sides.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateControl(HWND parent, const wchar_t* windowClass, std::string_view text, DWORD style,
                   int id, const dialog_layout::Rect& rect, HFONT font, DWORD exStyle) {
    HWND control = CreateWindowExW(
        exStyle, windowClass, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, rect.left,
        rect.top, rect.width, rect.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    // The control uses the font without owning it, so the caller must keep the font alive as long
    // as the window.
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// The records are allocated in one go and point into layout.controls, so that list must not grow,
// shrink or be reordered while this object lives.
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
        // Destroying the dialog also destroys its children and the pop-ups it owns, so these
        // handles may already be dead when the destructor runs; IsWindow covers that case.
        if (made.hint && IsWindow(made.hint)) DestroyWindow(made.hint);
        made.link.reset();
        // For a hyperlink this is the handle taken from the link released just above, so it has to
        // be checked afresh. The fonts go later, when made_ itself is destroyed after this body.
        if (made.window && IsWindow(made.window)) DestroyWindow(made.window);
    }
}

// Fills in one record according to its kind. Images and hyperlinks leave early without using
// made.font, and idOf is asked only for the native controls made in the switch, so a hyperlink
// gets no ID from it.
void DialogControls::MakeControl(Made& made, HWND parent, ControlIdOf idOf) {
    const Control& control = *made.control;
    if (control.kind == Kind::Image) {
        // There is one logo_ for the whole dialog, so every Image entry paints the same picture.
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
    // The font is made before the painted kinds return, because PaintControl needs it for the
    // labels.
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
            // Without SS_NOTIFY a static control lets the mouse through to its parent: it would
            // report no clicks, and its hint would never see the pointer.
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

// A linear search in table order: if several entries share a role, the first one is returned.
const DialogControls::Made* DialogControls::Find(ControlRole role) const {
    for (const Made& made : made_) {
        if (made.control->role == role) return &made;
    }
    return nullptr;
}

const DialogControls::Made* DialogControls::FindByWindow(HWND window) const {
    // Painted entries keep a null window, so a null handle would otherwise match the first of
    // them.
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

// The link stays owned by its record, so the pointer must not be deleted or kept beyond this
// object's life.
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
    // An entry's own colour wins; without one it takes the dialog's text colour.
    const COLORREF colour = control.colour.value_or(layout_.textColour);
    switch (control.kind) {
        case Kind::Frame:
            PaintFrame(dc, control.rect, colour, layout_.framePenWidth);
            break;
        case Kind::Rule:
            FillWith(dc, RectOf(control.rect), colour);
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
    // BeginPaint also marks the window's invalid area as painted. Without this pair Windows would
    // go on sending WM_PAINT.
    const HDC dc = BeginPaint(dialog, &ps);
    // Later entries are drawn over earlier ones, so the table's order is also the stacking order
    // of the painted parts.
    for (const Made& made : made_) PaintControl(dc, made);
    EndPaint(dialog, &ps);
}

LRESULT DialogControls::ControlColours(WPARAM deviceContext) const {
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    SetTextColor(dc, layout_.textColour);
    // This colour fills the cells behind the letters, and the returned brush the rest of the
    // control, so the two must match or the text stands in a visible box.
    SetBkColor(dc, layout_.background);
    return reinterpret_cast<LRESULT>(BlackBrush());
}

bool DialogControls::DrawItem(const DRAWITEMSTRUCT& item) const {
    const Made* made = FindByWindow(item.hwndItem);
    if (!made || made->control->kind != Kind::SpeedButton) return false;
    RECT face = item.rcItem;
    DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    HGDIOBJ previous = SelectObject(item.hDC, made->font.Handle());
    SetBkMode(item.hDC, TRANSPARENT);
    // A speed button keeps the system's colours, whatever the window's gold.
    SetTextColor(item.hDC, made->control->colour.value_or(GetSysColor(COLOR_WINDOWTEXT)));
    RECT text = item.rcItem;
    const std::wstring caption = WideFromUtf8(made->control->caption);
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it is.
    DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, previous);
    return true;
}

std::optional<LRESULT> DialogControls::CustomDraw(const NMHDR& header) const {
    const Made* made = FindByWindow(header.hwndFrom);
    // The notification code has to be checked before the cast below, since only NM_CUSTOMDRAW
    // promises that the header begins an NMCUSTOMDRAW.
    if (!made || made->control->kind != Kind::TrackBar || header.code != NM_CUSTOMDRAW) {
        return std::nullopt;
    }
    const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
    // Custom draw comes in stages. This answer asks for a notification for each part of the bar,
    // and without it the tick stage handled below would never arrive.
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT || draw.dwItemSpec != TBCD_TICS) {
        return CDRF_DODEFAULT;
    }
    // The ticks in light grey instead, one at every position, under the
    // thumb's path.
    HWND bar = made->window;
    RECT channel{};
    RECT thumb{};
    RECT client{};
    SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    GetClientRect(bar, &client);
    const int low = static_cast<int>(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0));
    // A range with a single position would divide by zero in the loop below.
    if (high <= low) return CDRF_DODEFAULT;
    const int thumbWidth = thumb.right - thumb.left;
    // The thumb's centre can travel only from half a thumb inside one end of the channel to half a
    // thumb inside the other. For a channel from 10 to 110 and a thumb 10 wide, first is 15 and
    // span 90, so in a range of 0 to 10 position 5 falls at 60 and position 10 at 105.
    const int first = channel.left + thumbWidth / 2;
    const int span = (channel.right - channel.left) - thumbWidth;
    // Ticks are three pixels high, one pixel below the thumb, but are moved up when the window
    // ends too soon: with the thumb's bottom at 29 and the client's at 30, they cover rows 27 to
    // 29.
    const int top = std::min<int>(thumb.bottom + 1, client.bottom - 3);
    const int bottom = std::min<int>(top + 3, client.bottom);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    for (int position = low; position <= high; ++position) {
        const int x = first + span * (position - low) / (high - low);
        const RECT tick{x, top, x + 1, bottom};
        FillRect(draw.hdc, &tick, grey);
    }
    DeleteObject(grey);
    // The ticks are done, so the bar must not draw its own over them.
    return CDRF_SKIPDEFAULT;
}

bool IsPushButton(HWND control) {
    // A longer class name is cut to 15 characters, which still cannot equal the button class's
    // short name.
    wchar_t className[16] = {};
    if (!control || !GetClassNameW(control, className, static_cast<int>(std::size(className)))) {
        return false;
    }
    if (lstrcmpiW(className, WC_BUTTONW) != 0) return false;
    // The button type is a number in the low style bits, not a set of flags, and BS_PUSHBUTTON is
    // zero, so it has to be masked out and compared whole. Check boxes share the window class and
    // are ruled out here.
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

int RunDialogLoop(HWND dialog) {
    MSG message;
    for (;;) {
        // The null window filter takes messages for every window of the thread, as well as
        // WM_QUIT, which belongs to no window.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 0;
        // IsDialogMessageW has already dispatched a message it accepts, so passing it on would
        // handle it twice. Once the dialog is destroyed, the loop goes on dispatching normally
        // until WM_QUIT arrives.
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// FormWindowProc calls this from its catch block. The box is modal and runs its own message loop,
// so the owner's procedure can be entered again while it is open.
void ShowHandlerError(HWND owner, const char* message) {
    ShowMessageBox(owner, ErrorBoxText(message), MB_OK | MB_ICONERROR);
}

int ShowMessageBox(HWND owner, std::string_view text, UINT style) {
    // The text need not end in a null character: the conversion makes a terminated string that
    // lasts until MessageBoxW returns.
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), L"Ravelmoor", style);
}

}  // namespace ravelmoor::win32::dialog_look
