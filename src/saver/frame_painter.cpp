#include "saver/frame_painter.h"

#include <algorithm>

#include "gfx/draw.h"
#include "saver/caption_canvas.h"
#include "saver/show.h"

namespace ravelmoor {
namespace {

constexpr std::size_t kMostPrintedLines = 256;

bool MeetsAny(const PixelRect& area, const std::vector<PixelRect>& others) {
    return std::any_of(others.begin(), others.end(),
                       [&](const PixelRect& o) { return Intersects(area, o); });
}

}  // namespace

void FramePainter::Forget() {
    layoutKey_.reset();
    lines_.clear();
    prints_.Forget();
}

const std::vector<CaptionLine>& FramePainter::Lines(const Show& show, const Surface& surface,
                                                    TextCanvas& canvas) {
    const PictureSet& set = show.Current();
    const LayoutKey key{show.CurrentIndex(), set.Left(), set.Top(), surface.Width(),
                        surface.Height()};
    if (layoutKey_ != key) {
        // Far more lines than the show's captions have; only endless
        // distinct captions would reach it. Forgotten here, before this
        // frame holds any print.
        if (prints_.LineCount() > kMostPrintedLines) prints_.Forget();
        lines_ = WrapCaptionLines(canvas, set.Caption(),
                                  set.CaptionBoxOn(surface.Width(), surface.Height()));
        layoutKey_ = key;
    }
    return lines_;
}

// The pictures in the order the frame draws them. One whose area nothing
// drawn before it in the frame meets lands on black, which it writes whole.
void FramePainter::PlanPictures(const Show& show, const Surface& surface) {
    const ShowLook look = show.Look();
    pictures_.clear();
    if (look.backgroundShown) {
        pictures_.push_back({&show.Background().items[0], look.backgroundLeft, 10, 0, {}, false});
    }
    const PictureSet& set = show.Current();
    for (int i = 0; i < look.pictures.layerCount; ++i) {
        const PictureLayer& layer = look.pictures.layers[static_cast<std::size_t>(i)];
        pictures_.push_back({&set.Images().items[static_cast<std::size_t>(layer.item)],
                             look.left,
                             look.top,
                             layer.intensity,
                             {},
                             false});
    }
    std::vector<PixelRect> before;
    for (PictureDraw& d : pictures_) {
        d.area = DrawnArea(surface, d.left, d.top, *d.item);
        if (d.area.IsEmpty()) continue;
        // A plain draw skips a transparent item's key colour: it does not
        // write its area whole.
        const bool writesWhole = d.intensity > 0 || !d.item->transparent;
        d.ontoBlack = writesWhole && !MeetsAny(d.area, before);
        if (d.ontoBlack) keep_.push_back(d.area);
        before.push_back(d.area);
    }
}

// The caption's lines, each with its print where it has one. A line is
// copied where its print lies on the surface and meets no picture and no
// line before it: what it covers then is black in a frame drawn whole,
// and a line after it that meets it is drawn over it by the canvas, as it
// would be anyway. After a line without a print none is copied, since
// where the canvas draws that one is not known before it does.
void FramePainter::PlanCaption(const Show& show, const Surface& surface, TextCanvas& canvas) {
    lineDraws_.clear();
    const PictureSet& set = show.Current();
    if (!set.Look().captionShown || set.Caption().empty()) return;
    canvas.SetFont(CaptionFont());
    const ColourRef colour = CaptionColour(set.TextAlpha());
    std::vector<PixelRect> before;
    for (const PictureDraw& p : pictures_) before.push_back(p.area);
    const PixelRect whole{0, 0, surface.Width(), surface.Height()};
    bool printedSoFar = true;
    for (const CaptionLine& line : Lines(show, surface, canvas)) {
        LineDraw& d = lineDraws_.emplace_back();
        d.line = &line;
        d.print = prints_.Get(canvas, line.text, colour);
        printedSoFar = printedSoFar && d.print.has_value();
        if (!printedSoFar) continue;
        const PixelRect area{line.x + d.print->area.left, line.y + d.print->area.top,
                             d.print->area.width, d.print->area.height};
        d.copied = Contains(whole, area) && !MeetsAny(area, before);
        // A print that writes only its ink needs the black of the clear under it.
        if (d.copied && d.print->WritesWhole()) keep_.push_back(area);
        before.push_back(area);
    }
}

void FramePainter::Paint(const Show& show, Surface& surface, TextCanvas& canvas) {
    if (&canvas != canvas_) {
        Forget();
        canvas_ = &canvas;
    }
    keep_.clear();
    PlanPictures(show, surface);
    PlanCaption(show, surface, canvas);

    ClearDrawn(surface, kBlackPixel, keep_);
    for (const PictureDraw& d : pictures_) {
        if (d.intensity <= 0) {
            DrawPlain(surface, d.left, d.top, *d.item);
        } else if (d.ontoBlack) {
            DrawAdditiveOntoBlack(surface, d.left, d.top, *d.item, 0, d.intensity);
        } else {
            DrawAdditive(surface, d.left, d.top, *d.item, 0, d.intensity);
        }
    }

    // The canvas is set up and ended on every frame, as the set's own Draw
    // does, also when no caption shows.
    const CaptionCanvas caption(canvas, surface, CaptionFont(),
                                CaptionColour(show.Current().TextAlpha()));
    for (const LineDraw& d : lineDraws_) {
        if (d.copied) {
            d.print->WriteAt(surface, d.line->x, d.line->y);
        } else {
            canvas.TextOutAt(d.line->x, d.line->y, d.line->text);
        }
    }
}

}  // namespace ravelmoor
