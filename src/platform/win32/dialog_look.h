#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <exception>
#include <string>

namespace ravelmoor::win32::dialog_look {

// What the set-up and About windows share: a black, borderless 346 x 255
// window with a 3-pixel gold frame, the "R a v e l m o o R" title with its
// gold rule, gold text in the 11-pixel window font.
inline constexpr int kWindowWidth = 346;
inline constexpr int kWindowHeight = 255;
inline constexpr COLORREF kGold = RGB(255, 170, 0);  // 43775
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);

// A GDI font that deletes itself. Heights are negative: character heights
// in pixels, as the layout gives them at 96 pixels per inch.
class Font {
public:
    Font() = default;
    // `family` is the fallback the system picks from when the face is
    // missing, such as FF_ROMAN for a serif.
    Font(const char* face, int height, bool bold = false, bool italic = false,
         bool underline = false, BYTE family = FF_DONTCARE);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
    Font& operator=(Font&& other) noexcept;
    HFONT Handle() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// The window font, "MS Sans Serif" at 11 pixels.
Font WindowFont();
// "Times New Roman" for the title and the line under it.
Font TitleFont(int height, bool boldItalic = false);

// One solid black brush for the WM_CTLCOLOR* answers of both windows.
HBRUSH BlackBrush();

// Registers (once) a window class for a borderless black dialog window.
// The procedure finds its object through GWLP_USERDATA, set at WM_NCCREATE
// from the creation parameter.
void RegisterDialogClass(HINSTANCE instance, const char* className, WNDPROC procedure);

// Makes a hidden top-level pop-up whose client area is exactly 346 x 255.
HWND CreateDialogWindow(HINSTANCE instance, const char* className, const char* caption,
                        HWND owner, void* object);

// Moves the window to the middle of the primary screen.
void CentreOnScreen(HWND window);

// Makes a child control at the layout's place, in the window font.
HWND CreateControl(HWND parent, const char* windowClass, const char* text, DWORD style, int id,
                   int left, int top, int width, int height, HFONT font, DWORD exStyle = 0);

// The painted parts of the window: the frame, then the title labels "R",
// "a v e l m o o", "R", the subtitle and the rule under the title.
void PaintFrame(HDC dc);
void PaintRule(HDC dc, int left, int top, int width);
void PaintTitle(HDC dc, const Font& capitals, const Font& middle);
void PaintLabel(HDC dc, const Font& font, const char* text, int left, int top,
                COLORREF colour = kGold);

// Whether a window is a push button, the only control Enter presses.
bool IsPushButton(HWND control);

// Runs the message loop of a dialog-like window: Tab, the arrow keys,
// Alt+letter, Enter and Escape work as in a dialog box. Returns when
// WM_QUIT arrives, with its code.
int RunDialogLoop(HWND dialog);

// The error box of a handler that failed: the message with its full stop.
void ShowHandlerError(HWND owner, const char* message);

// The answer to WM_CTLCOLORSTATIC and WM_CTLCOLORBTN: gold text on black.
LRESULT GoldOnBlack(WPARAM deviceContext);

// The window procedure of a form window. The form arrives with the window's
// creation parameters and is kept in its user data; every message goes to
// its OnMessage. An error a handler throws must not cross the system's
// window procedure: it is shown in an error box and the window carries on.
template <class Form>
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        if (form) form->window_ = window;
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!form) return DefWindowProcA(window, message, wParam, lParam);
    try {
        return form->OnMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        ShowHandlerError(window, error.what());
        return 0;
    }
}

}  // namespace ravelmoor::win32::dialog_look
