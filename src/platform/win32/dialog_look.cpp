#include "platform/win32/dialog_look.h"

#include <cstring>

#include "dialogs/error_box_text.h"

namespace ravelmoor::win32::dialog_look {

Font::Font(const char* face, int height, bool bold, bool italic, bool underline, BYTE family)
    : font_(CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE,
                        underline ? TRUE : FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | family, face)) {}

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

Font WindowFont() { return Font("MS Sans Serif", -11); }

Font TitleFont(int height, bool boldItalic) {
    // Where Times New Roman is missing (as under Wine without the core
    // fonts), a serif of the system's stands in, not a sans.
    return Font("Times New Roman", -height, boldItalic, boldItalic, false, FF_ROMAN);
}

HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

LRESULT GoldOnBlack(WPARAM deviceContext) {
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    SetTextColor(dc, kGold);
    SetBkColor(dc, kBlack);
    return reinterpret_cast<LRESULT>(BlackBrush());
}

void RegisterDialogClass(HINSTANCE instance, const char* className, WNDPROC procedure) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, className, &existing)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = BlackBrush();
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
}

HWND CreateDialogWindow(HINSTANCE instance, const char* className, const char* caption,
                        HWND owner, void* object) {
    // No border and no title bar: the window rectangle is the client area.
    // WS_CLIPCHILDREN keeps the painted frame and labels from flickering
    // over the controls.
    return CreateWindowExA(WS_EX_CONTROLPARENT, className, caption,
                           WS_POPUP | WS_CLIPCHILDREN, 0, 0, kWindowWidth, kWindowHeight, owner,
                           nullptr, instance, object);
}

void CentreOnScreen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateControl(HWND parent, const char* windowClass, const char* text, DWORD style, int id,
                   int left, int top, int width, int height, HFONT font, DWORD exStyle) {
    HWND control = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, left,
                                   top, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)),
                                   nullptr);
    if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void PaintFrame(HDC dc) {
    // A 3-pixel pen along the client area's edges, drawn as four strips.
    HBRUSH gold = CreateSolidBrush(kGold);
    const RECT strips[] = {
        {0, 0, kWindowWidth, 3},
        {0, kWindowHeight - 3, kWindowWidth, kWindowHeight},
        {0, 0, 3, kWindowHeight},
        {kWindowWidth - 3, 0, kWindowWidth, kWindowHeight},
    };
    for (const RECT& r : strips) FillRect(dc, &r, gold);
    DeleteObject(gold);
}

void PaintRule(HDC dc, int left, int top, int width) {
    HBRUSH gold = CreateSolidBrush(kGold);
    const RECT r{left, top, left + width, top + 2};
    FillRect(dc, &r, gold);
    DeleteObject(gold);
}

void PaintLabel(HDC dc, const Font& font, const char* text, int left, int top, COLORREF colour) {
    HGDIOBJ previous = SelectObject(dc, font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutA(dc, left, top, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, previous);
}

void PaintTitle(HDC dc, const Font& capitals, const Font& middle) {
    PaintLabel(dc, capitals, "R", 12, 12);
    PaintLabel(dc, capitals, "R", 296, 12);

    // The middle word spreads over the rule beneath it, from 60 to 293, so
    // it stands evenly between the two capitals whatever font the system
    // puts in for Times New Roman.
    const char* word = "a v e l m o o";
    const int count = static_cast<int>(std::strlen(word));
    constexpr int kBandLeft = 60;
    constexpr int kBandWidth = 233;
    HGDIOBJ previous = SelectObject(dc, middle.Handle());
    SIZE natural{};
    GetTextExtentPoint32A(dc, word, count, &natural);
    const int extra = natural.cx < kBandWidth ? (kBandWidth - natural.cx) / count : 0;
    const int oldExtra = SetTextCharacterExtra(dc, extra);
    SIZE spread{};
    GetTextExtentPoint32A(dc, word, count, &spread);
    // The spacing after the last letter is blank: centre the letters alone.
    const int inked = spread.cx - extra;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kGold);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutA(dc, kBandLeft + (kBandWidth - inked) / 2, 12, word, count);
    SetTextCharacterExtra(dc, oldExtra);
    SelectObject(dc, previous);
}

bool IsPushButton(HWND control) {
    char className[16] = {};
    if (!control || !GetClassNameA(control, className, sizeof className)) return false;
    if (lstrcmpiA(className, "Button") != 0) return false;
    const LONG_PTR type = GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

int RunDialogLoop(HWND dialog) {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 0;
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void ShowHandlerError(HWND owner, const char* message) {
    const std::string text = ErrorBoxText(message);
    MessageBoxA(owner, text.c_str(), "Ravelmoor", MB_OK | MB_ICONERROR);
}

}  // namespace ravelmoor::win32::dialog_look
