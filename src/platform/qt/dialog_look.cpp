#include "platform/qt/dialog_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogs/error_box_text.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/hyperlink_label.h"
#include "saver/built_in_content.h"

namespace ravelmoor::qt::dialog_look {
namespace {

using dialog_layout::Control;
using dialog_layout::ControlRole;
using dialog_layout::DialogLayout;
using Kind = dialog_layout::ControlKind;
using Role = dialog_layout::ControlRole;

void InstallFontSubstitutes() {
    static const bool installed = [] {
        // The Windows faces of src/dialogs/dialog_layout.cpp, mapped to the
        // metric-compatible Liberation fonts rather than to whatever the
        // fallback picks.
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)installed;
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString NameOf(ControlRole role) { return Text(dialog_layout::RoleName(role)); }

QRect RectOf(const Control& control) {
    const dialog_layout::Rect& r = control.rect;
    return QRect(r.left, r.top, r.width, r.height);
}

QColor ColourOf(const Control& control) {
    return control.colour ? ToQColor(*control.colour) : QColor();
}

// Controls take the window's font and text colour unless the table names
// others.
void TakeFontAndColour(QWidget* widget, const DialogLayout& layout, const Control& control) {
    if (control.font != layout.font) widget->setFont(FontOf(control.font));
    if (control.colour && *control.colour != layout.textColour) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, ToQColor(*control.colour));
        widget->setPalette(p);
    }
}

QWidget* MakeControl(QWidget* window, const DialogLayout& layout, const Control& control) {
    const QString caption = Text(control.caption);
    QWidget* made = nullptr;
    switch (control.kind) {
        case Kind::Frame:
            made = new Shape(window, Shape::Kind::Frame, ColourOf(control),
                             dialog_layout::kFramePenWidth);
            made->setGeometry(RectOf(control));
            break;
        case Kind::Rule:
            made = new Shape(window, Shape::Kind::Filled, ColourOf(control));
            made->setGeometry(RectOf(control));
            break;
        case Kind::Label:
        case Kind::SpacedLabel: {
            auto* label = new QLabel(caption, window);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            TakeFontAndColour(label, layout, control);
            label->move(control.rect.left, control.rect.top);
            label->adjustSize();
            made = label;
            break;
        }
        case Kind::Button: {
            auto* button = new QPushButton(caption, window);
            button->setGeometry(RectOf(control));
            // No button of the window is the default: Enter presses
            // whichever button has the focus, and nothing when another
            // control has it.
            button->setAutoDefault(false);
            button->setDefault(false);
            TakeFontAndColour(button, layout, control);
            StyleButton(button);
            made = button;
            break;
        }
        case Kind::SpeedButton: {
            auto* button = new QToolButton(window);
            button->setText(caption);
            button->setGeometry(RectOf(control));
            TakeFontAndColour(button, layout, control);
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolTip(Text(control.hint));
            StyleButton(button);
            made = button;
            break;
        }
        case Kind::StaticText:
            made = new StaticText(window);
            made->setGeometry(RectOf(control));
            TakeFontAndColour(made, layout, control);
            break;
        case Kind::CheckBox: {
            auto* check = new QCheckBox(caption, window);
            check->setGeometry(RectOf(control));
            check->setStyle(DialogStyle());
            TakeFontAndColour(check, layout, control);
            // A white box with a black tick beside the caption, as on
            // Windows; greyed when the box cannot be used.
            QPalette p = check->palette();
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                p.setColor(group, QPalette::Base, Qt::white);
                p.setColor(group, QPalette::Text, Qt::black);
            }
            p.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
            p.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
            p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
            check->setPalette(p);
            made = check;
            break;
        }
        case Kind::TrackBar:
            made = new TrackBar(window);
            made->setGeometry(RectOf(control));
            break;
        case Kind::Image: {
            auto* image = new QLabel(window);
            image->move(control.rect.left, control.rect.top);
            image->setPixmap(QPixmap::fromImage(LogoImage()));
            image->setScaledContents(false);
            image->adjustSize();  // the picture's own size, drawn unscaled
            made = image;
            break;
        }
        case Kind::Hyperlink: {
            auto* link = new HyperlinkLabel(window);
            link->setFont(FontOf(control.font));
            link->SetFontColour(ColourOf(control));
            link->SetHyperlinkColour(control.hover.colour);
            link->SetHyperlinkStyle(control.hover.styles);
            link->move(control.rect.left, control.rect.top);
            link->SetCaption(caption);
            link->SetUrl(Text(control.url));
            made = link;
            break;
        }
    }
    if (control.pointer == dialog_layout::Pointer::Hand) made->setCursor(Qt::PointingHandCursor);
    made->setObjectName(NameOf(control.role));
    return made;
}

}  // namespace

QColor Gold() { return ToQColor(kGold); }

QColor ToQColor(ColourRef colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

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

QFont FontOf(const dialog_layout::LayoutFont& font) {
    InstallFontSubstitutes();
    QFont made(Text(font.face));
    made.setPixelSize(font.height);
    FontStyles styles = font.styles;
    // The Windows System font is a bold face; its substitute is made bold.
    if (font.face == "System") styles |= FontStyle::Bold;
    ApplyFontStyles(made, styles);
    return made;
}

QImage LogoImage() {
    const Picture logo = LoadLogo();
    if (logo.width <= 0 || logo.height <= 0) return {};
    // The picture's pixels are 0xFFRRGGBB words, top-down: an RGB32 image.
    const QImage view(reinterpret_cast<const uchar*>(logo.pixels.data()), logo.width, logo.height,
                      static_cast<qsizetype>(logo.width) * 4, QImage::Format_RGB32);
    return view.copy();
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

void PrepareWindow(QWidget* window, const DialogLayout& layout) {
    window->setWindowTitle(Text(layout.title));
    window->setFixedSize(layout.width, layout.height);
    window->setStyle(DialogStyle());
    QPalette palette = window->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, ToQColor(layout.background));
        palette.setColor(group, QPalette::WindowText, ToQColor(layout.textColour));
    }
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(FontOf(layout.font));
}

void BuildControls(QWidget* window, const DialogLayout& layout) {
    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const Control& control : layout.controls) {
        QWidget* widget = MakeControl(window, layout, control);
        if (control.tabStop) tabStops.emplace_back(control.tabOrder, widget);
    }

    const Control* middle = nullptr;
    for (const Control& control : layout.controls) {
        if (control.kind == Kind::SpacedLabel) middle = &control;
    }
    auto* first = Find<QLabel>(window, Role::TitleCapitalLeft);
    auto* last = Find<QLabel>(window, Role::TitleCapitalRight);
    if (middle && first && last) {
        SpaceTitle(first, Find<QLabel>(window, middle->role), middle->rect.width, last);
    }

    std::stable_sort(tabStops.begin(), tabStops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    }
    if (!tabStops.empty()) tabStops.front().second->setFocus();
}

QWidget* FindControl(const QWidget* window, ControlRole role) {
    return window->findChild<QWidget*>(NameOf(role), Qt::FindDirectChildrenOnly);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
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

}  // namespace ravelmoor::qt::dialog_look
