#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>
#include <utility>

#include "dialogs/font_styles.h"
#include "dialogs/hyperlink_rules.h"
#include "gfx/colour.h"

namespace ravelmoor::qt {

// A text label that behaves as a link, on Qt. While the pointer is over it
// the text shows HyperlinkColour and HyperlinkStyle; when the pointer
// leaves, the colour and style it had on entry come back. A click runs the
// click handler and then hands the address to the desktop, which opens it
// with the program registered for its scheme (the web browser, the mail
// program). Those rules are HyperlinkRules'; this class only reports the
// mouse to them and shows the look they give.
//
// It sizes itself to its caption and never takes the keyboard focus: a
// link is pointed at, not tabbed to. It sets no cursor of its own; the window that places it
// chooses one.
class HyperlinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit HyperlinkLabel(QWidget* owner = nullptr);

    // Font colour and style while the pointer is over the label. Changing
    // them does not repaint: the new look shows at the next entry.
    ColourRef HyperlinkColour() const { return rules_.HyperlinkColour(); }
    void SetHyperlinkColour(ColourRef colour) { rules_.SetHyperlinkColour(colour); }
    FontStyles HyperlinkStyle() const { return rules_.HyperlinkStyle(); }
    void SetHyperlinkStyle(FontStyles styles) { rules_.SetHyperlinkStyle(styles); }

    // The address handed over on a click, whole, whatever its length.
    QString Url() const { return QString::fromStdString(rules_.Url()); }
    void SetUrl(const QString& url) { rules_.SetUrl(url.toStdString()); }

    // Runs at the start of every click, before the address is opened. An
    // exception it throws ends the click there.
    void SetOnClick(std::function<void()> onClick) { rules_.SetOnClick(std::move(onClick)); }

    // The caption; the label sizes itself to it.
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // The font's colour and style, which the hover look changes.
    QColor FontColour() const;
    void SetFontColour(const QColor& colour);
    FontStyles FontStyleSet() const;
    void SetFontStyleSet(FontStyles styles);

protected:
    // A click: the click handler first, then the address goes to the
    // desktop. The desktop's answer is not examined: an address nothing
    // can open leaves the label as it was.
    virtual void Click();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    FontLook Look() const;
    void ShowLook(const FontLook& look);

    HyperlinkRules rules_;
};

}  // namespace ravelmoor::qt
