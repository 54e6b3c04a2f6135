// Prints where the dialogs' layout table puts a part of the set-up or About
// dialog, so the screen tests find the dialog's frame, buttons and links
// where the table says, at any DPI, instead of keeping numbers of their own.
//
//   dialog_geometry [--dpi N] [--screen WxH] [--centre] setup|about PART
//
// PART is "window", "frame-top", "frame-bottom", "frame-left",
// "frame-right" (the frame's pen along one edge) or a control's role name
// ("selectMusicButton", "websiteLink", ...). The answer is WxH+X+Y, in the
// window's client area, or on a screen of the given size where the dialog
// stands centred; with --centre it is "X Y", the part's middle.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/dialog_layout.h"
#include "dialogs/scaled_layout.h"

namespace {

using ravelmoor::dialog_layout::AboutLayout;
using ravelmoor::dialog_layout::Control;
using ravelmoor::dialog_layout::ControlRole;
using ravelmoor::dialog_layout::DialogLayout;
using ravelmoor::dialog_layout::Rect;
using ravelmoor::dialog_layout::RoleName;
using ravelmoor::dialog_layout::ScaledLayout;
using ravelmoor::dialog_layout::SetupLayout;

int Usage() {
    std::fputs(
        "usage: dialog_geometry [--dpi N] [--screen WxH] [--centre] setup|about PART\n"
        "PART: window, frame-top, frame-bottom, frame-left, frame-right, or a role name\n",
        stderr);
    return 2;
}

std::optional<Rect> PartOf(const DialogLayout& layout, std::string_view part) {
    const int pen = layout.framePenWidth;
    const int w = layout.width;
    const int h = layout.height;
    if (part == "window") return Rect{0, 0, w, h};
    if (part == "frame-top") return Rect{0, 0, w, pen};
    if (part == "frame-bottom") return Rect{0, h - pen, w, pen};
    if (part == "frame-left") return Rect{0, 0, pen, h};
    if (part == "frame-right") return Rect{w - pen, 0, pen, h};
    for (const Control& control : layout.controls) {
        if (RoleName(control.role) == part) return control.rect;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    int dpi = ravelmoor::dialog_layout::kDesignDpi;
    int screenWidth = 0;
    int screenHeight = 0;
    bool centre = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string_view option = argv[i];
        if (option == "--centre") {
            centre = true;
        } else if (option == "--dpi" && i + 1 < argc) {
            dpi = std::atoi(argv[++i]);
        } else if (option == "--screen" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &screenWidth, &screenHeight) != 2) return Usage();
        } else {
            return Usage();
        }
    }
    if (argc - i != 2 || dpi <= 0) return Usage();
    const std::string_view dialog = argv[i];
    if (dialog != "setup" && dialog != "about") return Usage();
    const ScaledLayout scaled(dialog == "setup" ? SetupLayout() : AboutLayout(), dpi);
    const DialogLayout& layout = scaled.Layout();

    const std::optional<Rect> part = PartOf(layout, argv[i + 1]);
    if (!part) {
        std::fprintf(stderr, "dialog_geometry: the %s dialog has no %s\n", argv[i], argv[i + 1]);
        return 1;
    }
    // Centred as the platforms centre a dialog without an owner.
    int left = part->left;
    int top = part->top;
    if (screenWidth > 0) {
        left += (screenWidth - layout.width) / 2;
        top += (screenHeight - layout.height) / 2;
    }
    if (centre) {
        std::printf("%d %d\n", left + part->width / 2, top + part->height / 2);
    } else {
        std::printf("%dx%d+%d+%d\n", part->width, part->height, left, top);
    }
    return 0;
}
