#include "controls/hyperlink.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

namespace ravelmoor {

FontStyles StylesOf(const QFont& font) {
    FontStyles styles;
    if (font.bold()) styles |= FontStyle::Bold;
    if (font.italic()) styles |= FontStyle::Italic;
    if (font.underline()) styles |= FontStyle::Underline;
    if (font.strikeOut()) styles |= FontStyle::StrikeOut;
    return styles;
}

void ApplyStyles(QFont& font, FontStyles styles) {
    font.setBold(styles.testFlag(FontStyle::Bold));
    font.setItalic(styles.testFlag(FontStyle::Italic));
    font.setUnderline(styles.testFlag(FontStyle::Underline));
    font.setStrikeOut(styles.testFlag(FontStyle::StrikeOut));
}

THyperlink::THyperlink(QWidget* owner)
    : QLabel(owner),
      FHyperlinkColour(QColor(0, 0, 255)),  // the Windows clBlue
      FHyperlinkStyle(FontStyle::Underline) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    resize(65, 17);  // a label's size until a caption sets it
    FNormalColour = FontColour();
    FNormalStyle = FontStyleSet();
}

void THyperlink::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

QColor THyperlink::FontColour() const { return palette().color(foregroundRole()); }

void THyperlink::SetFontColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(foregroundRole(), colour);
    setPalette(p);
}

void THyperlink::SetFontStyleSet(FontStyles styles) {
    QFont f = font();
    ApplyStyles(f, styles);
    setFont(f);
}

void THyperlink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // What the font looks like now is what the exit restores, whatever
    // changed it since the last visit.
    FNormalStyle = FontStyleSet();
    FNormalColour = FontColour();
    SetFontStyleSet(FHyperlinkStyle);
    SetFontColour(FHyperlinkColour);
}

void THyperlink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    SetFontStyleSet(FNormalStyle);
    SetFontColour(FNormalColour);
}

void THyperlink::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) leftButtonDown_ = true;
}

void THyperlink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !leftButtonDown_) return;
    leftButtonDown_ = false;
    // A press that is dragged off the label before release is no click.
    if (rect().contains(event->position().toPoint())) Click();
}

void THyperlink::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click opens nothing more: one address,
    // one click, as a Windows label counts it.
    event->accept();
}

void THyperlink::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !text().isEmpty()) adjustSize();
}

void THyperlink::Click() {
    if (OnClick) OnClick();
    QDesktopServices::openUrl(QUrl(FURL));
}

}  // namespace ravelmoor
