#include "platform/qt/hyperlink_label.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>
#include <stdexcept>

#include "gfx/colour.h"
#include "platform/qt/dialog_look.h"
#include "url_recorder.h"
#include "widget_test_support.h"

namespace ravelmoor::qt {
namespace {

using dialog_look::ToQColor;
using dialog_tests::UrlRecorder;

constexpr ColourRef kYellow = MakeColourRef(255, 255, 0);
const QColor kGoldColour = ToQColor(kGold);
const QColor kYellowColour = ToQColor(kYellow);

// Lets a test run a click without a mouse.
class ClickableLink : public HyperlinkLabel {
public:
    using HyperlinkLabel::Click;
    using HyperlinkLabel::HyperlinkLabel;
};

void Enter(QWidget* w) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &event);
}

void Leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// A link set up as the About dialog sets its two.
void AsInTheAboutDialog(HyperlinkLabel& link) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setUnderline(true);
    link.setFont(font);
    link.SetFontColour(kGoldColour);
    link.SetHyperlinkColour(kYellow);
    link.SetHyperlinkStyle(FontStyle::Underline);
    link.SetCaption(QStringLiteral("Visit the Ravelmoor Castle website"));
}

TEST(HyperlinkLabel, StartsWithTheWindowsLinkLookAndNoAddress) {
    HyperlinkLabel link;
    EXPECT_EQ(link.HyperlinkColour(), MakeColourRef(0, 0, 255));
    EXPECT_EQ(link.HyperlinkStyle(), FontStyles(FontStyle::Underline));
    EXPECT_TRUE(link.Url().isEmpty());
    EXPECT_EQ(link.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(link.size(), QSize(65, 17));
}

TEST(HyperlinkLabel, SizesItselfToItsCaption) {
    HyperlinkLabel link;
    link.SetCaption(QStringLiteral("E-mail me"));
    const QSize shortSize = link.size();
    EXPECT_EQ(shortSize, link.sizeHint());
    link.SetCaption(QStringLiteral("Visit the Ravelmoor Castle website"));
    EXPECT_GT(link.width(), shortSize.width());
    EXPECT_NEAR(link.width(), QFontMetrics(link.font()).horizontalAdvance(link.text()), 2);
}

TEST(HyperlinkLabel, HoverWithTheAboutSettingsChangesOnlyTheColour) {
    HyperlinkLabel link;
    AsInTheAboutDialog(link);
    const QFont atRest = link.font();

    Enter(&link);
    EXPECT_EQ(link.FontColour(), kYellowColour);
    EXPECT_EQ(link.font(), atRest) << "family, size and underline stay as they were";

    Leave(&link);
    EXPECT_EQ(link.FontColour(), kGoldColour);
    EXPECT_EQ(link.font(), atRest);
}

TEST(HyperlinkLabel, LeavingRestoresTheLookTheFontHadOnEntering) {
    HyperlinkLabel link;
    link.SetCaption(QStringLiteral("link"));
    link.SetFontColour(QColor(200, 0, 0));
    link.SetFontStyleSet(FontStyle::Bold | FontStyle::Italic);

    Enter(&link);
    EXPECT_EQ(link.FontColour(), QColor(0, 0, 255));
    EXPECT_EQ(link.FontStyleSet(), FontStyles(FontStyle::Underline));

    Leave(&link);
    EXPECT_EQ(link.FontColour(), QColor(200, 0, 0));
    EXPECT_EQ(link.FontStyleSet(), FontStyle::Bold | FontStyle::Italic);
}

TEST(HyperlinkLabel, AChangeOfTheFontWhileHoveredIsUndoneOnLeaving) {
    HyperlinkLabel link;
    AsInTheAboutDialog(link);
    Enter(&link);
    link.SetFontColour(QColor(0, 128, 0));
    link.SetFontStyleSet(FontStyle::StrikeOut);
    Leave(&link);
    EXPECT_EQ(link.FontColour(), kGoldColour);
    EXPECT_EQ(link.FontStyleSet(), FontStyles(FontStyle::Underline));
}

TEST(HyperlinkLabel, ANewLinkLookShowsOnlyAtTheNextEntry) {
    HyperlinkLabel link;
    AsInTheAboutDialog(link);
    Enter(&link);
    link.SetHyperlinkColour(MakeColourRef(255, 0, 255));
    link.SetHyperlinkStyle(FontStyle::Bold);
    EXPECT_EQ(link.FontColour(), kYellowColour);
    EXPECT_EQ(link.FontStyleSet(), FontStyles(FontStyle::Underline));
    Leave(&link);
    Enter(&link);
    EXPECT_EQ(link.FontColour(), QColor(255, 0, 255));
    EXPECT_EQ(link.FontStyleSet(), FontStyles(FontStyle::Bold));
    Leave(&link);
    EXPECT_EQ(link.FontColour(), kGoldColour);
    EXPECT_EQ(link.FontStyleSet(), FontStyles(FontStyle::Underline));
}

TEST(HyperlinkLabel, AClickRunsOnClickFirstAndThenOpensTheAddress) {
    QStringList events;
    UrlRecorder desktop(&events);
    HyperlinkLabel link;
    AsInTheAboutDialog(link);
    link.SetUrl(QStringLiteral("https://ravelmoor.example.org/"));
    link.SetOnClick([&] { events.append(QStringLiteral("OnClick")); });
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(events, (QStringList{"OnClick", "open https://ravelmoor.example.org/"}));
}

TEST(HyperlinkLabel, WithoutOnClickAClickOnlyOpensTheAddress) {
    QStringList events;
    UrlRecorder desktop(&events);
    HyperlinkLabel link;
    AsInTheAboutDialog(link);
    link.SetUrl(QStringLiteral("mailto:ravelmoor@example.org"));
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(events, QStringList{"open mailto:ravelmoor@example.org"});
}

TEST(HyperlinkLabel, OtherButtonsAndPressesDraggedOffTheLabelAreNoClick) {
    QStringList events;
    UrlRecorder desktop(&events);
    HyperlinkLabel link;
    AsInTheAboutDialog(link);
    link.SetUrl(QStringLiteral("https://ravelmoor.example.org/"));
    link.show();
    QTest::mouseClick(&link, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(&link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&link, Qt::LeftButton, Qt::NoModifier, QPoint(link.width() + 20, 5));
    EXPECT_TRUE(events.isEmpty());
}

TEST(HyperlinkLabel, AnErrorInOnClickEndsTheClickBeforeTheAddressIsOpened) {
    QStringList events;
    UrlRecorder desktop(&events);
    ClickableLink link;
    link.SetUrl(QStringLiteral("https://ravelmoor.example.org/"));
    link.SetOnClick([] { throw std::runtime_error("refused"); });
    EXPECT_THROW(link.Click(), std::runtime_error);
    EXPECT_TRUE(events.isEmpty());
}

TEST(HyperlinkLabel, AnEmptyAddressStillRunsOnClickAndOpensNothing) {
    QStringList events;
    UrlRecorder desktop(&events, {"https", "http", "mailto", "file"});
    ClickableLink link;
    link.SetOnClick([&] { events.append(QStringLiteral("OnClick")); });
    link.Click();
    EXPECT_EQ(events, QStringList{"OnClick"});
}

class LongAddressTest : public ::testing::TestWithParam<int> {};

TEST_P(LongAddressTest, AnAddressOfAnyLengthArrivesWhole) {
    QStringList events;
    UrlRecorder desktop(&events);
    QString url = QStringLiteral("https://ravelmoor.example.org/");
    for (int i = 0; url.size() < GetParam(); ++i) url += QChar(u'a' + i % 26);
    ASSERT_EQ(url.size(), GetParam());
    ClickableLink link;
    link.SetUrl(url);
    link.Click();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first(), QStringLiteral("open ") + url);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongAddressTest, ::testing::Values(255, 256, 300, 4000));

}  // namespace
}  // namespace ravelmoor::qt
