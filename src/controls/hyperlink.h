#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>

namespace ravelmoor {

// The parts of a font's look that a link changes while the pointer is over
// it, one bit each as the Windows font-style set has them.
enum class FontStyle : unsigned {
    Bold = 1u << 0,
    Italic = 1u << 1,
    Underline = 1u << 2,
    StrikeOut = 1u << 3,
};
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

FontStyles StylesOf(const QFont& font);
void ApplyStyles(QFont& font, FontStyles styles);

// A text label that behaves as a link. While the pointer is over it the
// text shows HyperlinkColour and HyperlinkStyle; when the pointer leaves,
// the colour and style it had on entry come back. A click runs OnClick and
// then hands URL to the desktop, which opens it with the program registered
// for its scheme (the web browser, the mail program).
//
// Like a Windows label it sizes itself to its caption and never takes the
// keyboard focus. It sets no cursor of its own; the window that places it
// chooses one.
class THyperlink : public QLabel {
    Q_OBJECT

public:
    explicit THyperlink(QWidget* owner = nullptr);

    // Font colour and style while the pointer is over the label. Changing
    // them does not repaint: the new look shows at the next entry.
    QColor HyperlinkColour() const { return FHyperlinkColour; }
    void SetHyperlinkColour(const QColor& colour) { FHyperlinkColour = colour; }
    FontStyles HyperlinkStyle() const { return FHyperlinkStyle; }
    void SetHyperlinkStyle(FontStyles styles) { FHyperlinkStyle = styles; }

    // The address handed over on a click, whole, whatever its length.
    const QString& URL() const { return FURL; }
    void SetURL(const QString& url) { FURL = url; }

    // The caption; the label sizes itself to it.
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // The font's colour and style, which the hover look changes.
    QColor FontColour() const;
    void SetFontColour(const QColor& colour);
    FontStyles FontStyleSet() const { return StylesOf(font()); }
    void SetFontStyleSet(FontStyles styles);

    // Runs at the start of every click, before the address is opened. An
    // exception it throws ends the click there.
    std::function<void()> OnClick;

protected:
    // A click: OnClick first, then the address goes to the desktop. The
    // desktop's answer is not examined: an address nothing can open leaves
    // the label as it was.
    virtual void Click();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor FHyperlinkColour;
    FontStyles FHyperlinkStyle;
    QColor FNormalColour;
    FontStyles FNormalStyle;
    QString FURL;
    bool leftButtonDown_ = false;
};

}  // namespace ravelmoor
