#include "platform/qt/hyperlink_label.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

#include "platform/qt/dialog_look.h"

namespace ravelmoor::qt {

HyperlinkLabel::HyperlinkLabel(QWidget* owner) : QLabel(owner) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    resize(65, 17);  // a label's size until a caption sets it
}

void HyperlinkLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

QColor HyperlinkLabel::FontColour() const { return palette().color(foregroundRole()); }

void HyperlinkLabel::SetFontColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(foregroundRole(), colour);
    setPalette(p);
}

FontStyles HyperlinkLabel::FontStyleSet() const { return dialog_look::FontStylesOf(font()); }

void HyperlinkLabel::SetFontStyleSet(FontStyles styles) {
    QFont f = font();
    dialog_look::ApplyFontStyles(f, styles);
    setFont(f);
}

FontLook HyperlinkLabel::Look() const {
    return FontLook{dialog_look::ToColourRef(FontColour()), FontStyleSet()};
}

void HyperlinkLabel::ShowLook(const FontLook& look) {
    SetFontStyleSet(look.styles);
    SetFontColour(dialog_look::ToQColor(look.colour));
}

void HyperlinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // What the font looks like now is what the exit restores, whatever
    // changed it since the last visit.
    FontLook look = Look();
    rules_.MouseEnter(look);
    ShowLook(look);
}

void HyperlinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    FontLook look = Look();
    rules_.MouseLeave(look);
    ShowLook(look);
}

void HyperlinkLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) rules_.LeftButtonDown();
}

void HyperlinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (rules_.LeftButtonUp(rect().contains(event->position().toPoint()))) Click();
}

void HyperlinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click opens nothing more: one address,
    // one click, as a Windows label counts it.
    event->accept();
}

void HyperlinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !text().isEmpty()) adjustSize();
}

void HyperlinkLabel::Click() {
    rules_.Click([](const std::string& address) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    });
}

}  // namespace ravelmoor::qt
