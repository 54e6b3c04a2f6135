#pragma once

#include <functional>
#include <optional>

#include "gfx/text_canvas.h"
#include "platform/qt/text_canvas.h"

namespace ravelmoor::wayland {

// The caption's canvas on Qt, whose start (the application object, then
// the font database) waits until a frame needs text: the show's first
// frame holds none, so it reaches the screen without either. Until then
// the canvas only remembers how it is set up; the first measure or write
// starts the engine (`startEngine`, once), makes the painter canvas and
// hands it that set-up, so what it draws is what it would have drawn from
// the start.
class DeferredTextCanvas : public TextCanvas {
public:
    explicit DeferredTextCanvas(std::function<void()> startEngine)
        : startEngine_(std::move(startEngine)) {}

    void Begin(Surface& surface) override;
    void End() override;
    void SetBrushClear(bool clear) override;
    void SetFont(const FontSpec& font) override;
    void SetFontColour(ColourRef colour) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOutAt(int x, int y, std::string_view text) override;
    void SetDotsPerInch(double dotsPerInch);

    // Whether the engine has been started.
    bool Started() const { return canvas_.has_value(); }

private:
    qt::PainterTextCanvas& Engine();

    std::function<void()> startEngine_;
    std::optional<qt::PainterTextCanvas> canvas_;
    // The set-up so far, handed over when the engine starts.
    Surface* surface_ = nullptr;
    std::optional<bool> brushClear_;
    std::optional<FontSpec> font_;
    std::optional<ColourRef> colour_;
    std::optional<double> dotsPerInch_;
};

}  // namespace ravelmoor::wayland
