#include "platform/qt/dialog_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "dialogs/error_box_text.h"

namespace ravelmoor::dialog_look {
namespace {

void InstallFontSubstitutes() {
    static const bool installed = [] {
        // The Windows names of the layout, mapped to the metric-compatible
        // Liberation fonts rather than to whatever the fallback picks.
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)installed;
}

}  // namespace

QColor Gold() { return ToQColor(kGold); }
QColor Yellow() { return QColor(255, 255, 0); }

QColor ToQColor(ColourRef colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

ColourRef ToColourRef(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return MakeColourRef(rgb.red(), rgb.green(), rgb.blue());
}

FontStyles FontStylesOf(const QFont& font) {
    FontStyles styles;
    if (font.bold()) styles |= FontStyle::Bold;
    if (font.italic()) styles |= FontStyle::Italic;
    if (font.underline()) styles |= FontStyle::Underline;
    if (font.strikeOut()) styles |= FontStyle::StrikeOut;
    return styles;
}

void ApplyFontStyles(QFont& font, FontStyles styles) {
    font.setBold(styles.Has(FontStyle::Bold));
    font.setItalic(styles.Has(FontStyle::Italic));
    font.setUnderline(styles.Has(FontStyle::Underline));
    font.setStrikeOut(styles.Has(FontStyle::StrikeOut));
}

QFont WindowFont() {
    InstallFontSubstitutes();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFont TitleFont(int pixelSize, bool boldItalic) {
    InstallFontSubstitutes();
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(boldItalic);
    font.setItalic(boldItalic);
    return font;
}

QFont SystemFont() {
    InstallFontSubstitutes();
    QFont font(QStringLiteral("System"));
    font.setPixelSize(11);
    font.setBold(true);  // the Windows System font is a bold face
    return font;
}

QStyle* DialogStyle() {
    static QStyle* style = [] {
        QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"));
        // Lives as long as the application, after every window that uses it.
        s->setParent(qApp);
        return s;
    }();
    return style;
}

void PrepareWindow(QWidget* window) {
    window->setFixedSize(kWindowWidth, kWindowHeight);
    window->setStyle(DialogStyle());
    QPalette palette = window->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::black);
        palette.setColor(group, QPalette::WindowText, Gold());
    }
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(WindowFont());
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  const QFont& font) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->move(left, top);
    label->adjustSize();
    return label;
}

void SpaceTitle(const QLabel* first, QLabel* middle, int middleWidth, const QLabel* last) {
    const QString text = middle->text();
    const qsizetype count = text.size();
    if (count < 2 || first->text().isEmpty() || last->text().isEmpty()) return;

    // Ink edges of the two capitals, in window pixels.
    const QFontMetricsF firstMetrics(first->font());
    const QFontMetricsF lastMetrics(last->font());
    const qreal leftInk = first->x() + firstMetrics.boundingRect(first->text().back()).right();
    const qreal rightInk = last->x() + lastMetrics.boundingRect(last->text().front()).left();

    // The middle word at its natural spacing: where its ink starts and ends
    // against its pen origin, and how much of it is letters.
    const QFontMetricsF metrics(middle->font());
    const qreal inkStart = metrics.boundingRect(text.front()).left();
    const qreal naturalSpan = metrics.horizontalAdvance(text.left(count - 1)) +
                              metrics.boundingRect(text.back()).right() - inkStart;
    qreal letterInk = 0;
    int letters = 0;
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        letterInk += metrics.boundingRect(c).width();
        ++letters;
    }
    if (letters < 2) return;

    // Spacing after each character widens the ink span by (count - 1)
    // times it. With `letters - 1` gaps inside the word and one more on
    // each side, equal gaps need:
    //   span + 2 * gap = rightInk - leftInk,  gap = (span - letterInk) / (letters - 1)
    const qreal room = rightInk - leftInk;
    const qreal span = ((letters - 1) * room + 2 * letterInk) / (letters + 1);
    const qreal gap = (room - span) / 2;
    const qreal extra = (span - naturalSpan) / (count - 1);

    QFont spaced = middle->font();
    if (extra > 0) spaced.setLetterSpacing(QFont::AbsoluteSpacing, extra);
    middle->setFont(spaced);
    const int indent =
        std::max(0, static_cast<int>(std::lround(leftInk + gap - inkStart - middle->x())));
    middle->setContentsMargins(indent, 0, 0, 0);
    middle->adjustSize();
    middle->resize(middleWidth, middle->height());
}

void StyleButton(QAbstractButton* button) {
    button->setStyle(DialogStyle());
    button->setPalette(DialogStyle()->standardPalette());
}

bool PressFocusedButton(QWidget* window, const QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (event->modifiers() & ~(Qt::KeypadModifier)) return false;
    auto* button = qobject_cast<QPushButton*>(window->focusWidget());
    if (!button || !button->isEnabled() || button->window() != window) return false;
    button->click();
    return true;
}

void ShowHandlerError(QWidget* parent, const std::exception& error) {
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(),
                          QString::fromLocal8Bit(ErrorBoxText(error.what())));
}

}  // namespace ravelmoor::dialog_look
