/*
 * Each setter forwards to the painter canvas once that exists and otherwise records its value, so
 * of repeated early calls the last one counts. Measuring and writing go through Engine(), which
 * builds the canvas on first use and replays the record. From then on the recorded members are
 * neither read nor updated.
 */
#include "platform/wayland/deferred_text_canvas.h"

namespace ravelmoor::wayland {

qt::PainterTextCanvas& DeferredTextCanvas::Engine() {
    if (!canvas_) {
        // Runs before the canvas is built; if it throws, canvas_ stays empty and the next text
        // call tries again.
        if (startEngine_) startEngine_();
        qt::PainterTextCanvas& canvas = canvas_.emplace();
        // In the order a caller sets it up: the density before the font it
        // scales, the surface last, as a frame begins.
        if (dotsPerInch_) canvas.SetDotsPerInch(*dotsPerInch_);
        if (brushClear_) canvas.SetBrushClear(*brushClear_);
        if (font_) canvas.SetFont(*font_);
        if (colour_) canvas.SetFontColour(*colour_);
        if (surface_) canvas.Begin(*surface_);
    }
    return *canvas_;
}

void DeferredTextCanvas::Begin(Surface& surface) {
    if (canvas_) return canvas_->Begin(surface);
    surface_ = &surface;
}

void DeferredTextCanvas::End() {
    if (canvas_) return canvas_->End();
    // A frame that ended without text leaves nothing to begin on when a later measurement starts
    // the engine.
    surface_ = nullptr;
}

void DeferredTextCanvas::SetBrushClear(bool clear) {
    if (canvas_) return canvas_->SetBrushClear(clear);
    brushClear_ = clear;
}

void DeferredTextCanvas::SetFont(const FontSpec& font) {
    if (canvas_) return canvas_->SetFont(font);
    font_ = font;
}

void DeferredTextCanvas::SetFontColour(ColourRef colour) {
    if (canvas_) return canvas_->SetFontColour(colour);
    colour_ = colour;
}

void DeferredTextCanvas::SetDotsPerInch(double dotsPerInch) {
    if (canvas_) return canvas_->SetDotsPerInch(dotsPerInch);
    dotsPerInch_ = dotsPerInch;
}

int DeferredTextCanvas::TextWidth(std::string_view text) { return Engine().TextWidth(text); }

int DeferredTextCanvas::TextHeight(std::string_view text) { return Engine().TextHeight(text); }

void DeferredTextCanvas::TextOutAt(int x, int y, std::string_view text) {
    Engine().TextOutAt(x, y, text);
}

}  // namespace ravelmoor::wayland
