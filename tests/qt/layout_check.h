#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_layout.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/dialog_look.h"
#include "platform/qt/hyperlink_label.h"

namespace ravelmoor::dialog_layout {

// Names a control in a failure message by its role.
inline void PrintTo(const Control& control, std::ostream* out) { *out << RoleName(control.role); }

}  // namespace ravelmoor::dialog_layout

namespace ravelmoor::dialog_tests {

// Compares the real widgets of a dialog with the layout table in
// src/dialogs/dialog_layout.cpp, so the tests state no coordinates of their
// own.

inline QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The test name of a control: its role's name.
inline std::string ControlName(const ::testing::TestParamInfo<dialog_layout::Control>& info) {
    return std::string(dialog_layout::RoleName(info.param.role));
}

// The font Qt draws the table's Windows face with.
inline QString SubstituteFamily(std::string_view face) {
    return face == "Times New Roman" ? QStringLiteral("Liberation Serif")
                                     : QStringLiteral("Liberation Sans");
}

// Whether the widget is of the kind the table asks for.
inline bool IsOfKind(QWidget* widget, dialog_layout::ControlKind kind) {
    using Kind = dialog_layout::ControlKind;
    switch (kind) {
        case Kind::Frame:
        case Kind::Rule:
            return qobject_cast<qt::Shape*>(widget) != nullptr;
        case Kind::Label:
        case Kind::SpacedLabel:
            return qobject_cast<QLabel*>(widget) && !qobject_cast<qt::HyperlinkLabel*>(widget) &&
                   !qobject_cast<qt::StaticText*>(widget);
        case Kind::Button:
            return qobject_cast<QPushButton*>(widget) != nullptr;
        case Kind::SpeedButton:
            return qobject_cast<QToolButton*>(widget) != nullptr;
        case Kind::StaticText:
            return qobject_cast<qt::StaticText*>(widget) != nullptr;
        case Kind::CheckBox:
            return qobject_cast<QCheckBox*>(widget) != nullptr;
        case Kind::TrackBar:
            return qobject_cast<qt::TrackBar*>(widget) != nullptr;
        case Kind::Image: {
            auto* label = qobject_cast<QLabel*>(widget);
            return label && !label->pixmap().isNull();
        }
        case Kind::Hyperlink:
            return qobject_cast<qt::HyperlinkLabel*>(widget) != nullptr;
    }
    return false;
}

inline bool SizedToItsContent(dialog_layout::ControlKind kind) {
    using Kind = dialog_layout::ControlKind;
    return kind == Kind::Label || kind == Kind::SpacedLabel || kind == Kind::Hyperlink;
}

// Every setting of the table that the widget can show: kind, place,
// caption, font, colour, focus, hint, pointer and link.
inline void ExpectAsTheTable(const QWidget* dialog, const dialog_layout::Control& control) {
    using Kind = dialog_layout::ControlKind;
    QWidget* widget = qt::dialog_look::FindControl(dialog, control.role);
    ASSERT_NE(widget, nullptr) << "no widget named " << dialog_layout::RoleName(control.role);
    EXPECT_TRUE(IsOfKind(widget, control.kind)) << widget->metaObject()->className();

    const QRect place(control.rect.left, control.rect.top, control.rect.width, control.rect.height);
    if (SizedToItsContent(control.kind)) {
        // The Liberation fonts share the Windows fonts' widths, so a
        // caption comes out within a few pixels of the table's design size.
        EXPECT_EQ(widget->pos(), place.topLeft());
        EXPECT_NEAR(widget->width(), place.width(), 5);
        EXPECT_NEAR(widget->height(), place.height(), 4);
    } else {
        EXPECT_EQ(widget->geometry(), place);
    }

    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        EXPECT_EQ(button->text(), FromView(control.caption));
    } else if (auto* label = qobject_cast<QLabel*>(widget);
               label && control.kind != Kind::StaticText) {
        EXPECT_EQ(label->text(), FromView(control.caption));
    }

    const QFont font = widget->font();
    EXPECT_EQ(QFontInfo(font).family(), SubstituteFamily(control.font.face));
    EXPECT_EQ(font.pixelSize(), control.font.height);
    EXPECT_EQ(font.bold(),
              control.font.styles.Has(FontStyle::Bold) || control.font.face == "System");
    EXPECT_EQ(font.italic(), control.font.styles.Has(FontStyle::Italic));
    EXPECT_EQ(font.underline(), control.font.styles.Has(FontStyle::Underline));

    if (auto* link = qobject_cast<qt::HyperlinkLabel*>(widget)) {
        ASSERT_TRUE(control.colour.has_value());
        EXPECT_EQ(link->FontColour(), qt::dialog_look::ToQColor(*control.colour));
        EXPECT_EQ(link->HyperlinkColour(), control.hover.colour);
        EXPECT_EQ(link->HyperlinkStyle(), control.hover.styles);
        EXPECT_EQ(link->Url(), FromView(control.url));
    } else if (control.colour && control.kind != Kind::Frame && control.kind != Kind::Rule) {
        EXPECT_EQ(widget->palette().color(QPalette::Active, QPalette::WindowText),
                  qt::dialog_look::ToQColor(*control.colour));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The system's own button face, whatever the window's gold.
        EXPECT_EQ(button->palette().color(QPalette::ButtonText),
                  qt::dialog_look::DialogStyle()->standardPalette().color(QPalette::ButtonText));
    }

    EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, control.tabStop);
    EXPECT_EQ(widget->toolTip(), FromView(control.hint));
    const bool hand = control.pointer == dialog_layout::Pointer::Hand;
    EXPECT_EQ(widget->testAttribute(Qt::WA_SetCursor) &&
                  widget->cursor().shape() == Qt::PointingHandCursor,
              hand);
    EXPECT_EQ(widget->parentWidget(), dialog);
}

// The tab stops of the table, in tab order.
inline std::vector<QWidget*> TabStops(const QWidget* dialog,
                                      const dialog_layout::DialogLayout& layout) {
    std::vector<const dialog_layout::Control*> stops;
    for (const dialog_layout::Control& control : layout.controls) {
        if (control.tabStop) stops.push_back(&control);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
    std::vector<QWidget*> widgets;
    for (const auto* control : stops) {
        widgets.push_back(qt::dialog_look::FindControl(dialog, control->role));
    }
    return widgets;
}

}  // namespace ravelmoor::dialog_tests
