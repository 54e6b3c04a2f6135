#include "platform/qt/about_dialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "dialogs/about_settings.h"
#include "dialogs/dialog_layout.h"
#include "gfx/colour.h"
#include "layout_check.h"
#include "platform/qt/dialog_look.h"
#include "url_recorder.h"
#include "widget_test_support.h"

namespace ravelmoor::qt {
namespace {

using dialog_tests::UrlRecorder;
using dialog_tests::WhenModalOpens;

// An owner window in place of the set-up window.
class AboutDialogTest : public ::testing::Test {
protected:
    AboutDialogTest() {
        owner_.resize(346, 255);
        owner_.show();
    }

    // Runs a fresh About dialog modally; `inside` acts on it from within its
    // modal run. Gives exec()'s result.
    int Run(const std::function<void(AboutDialog*)>& inside) {
        WhenModalOpens<AboutDialog> watcher(inside);
        AboutDialog about(&owner_);
        const int result = about.exec();
        EXPECT_EQ(watcher.Count(), 1);
        return result;
    }

    QWidget owner_;
};

TEST_F(AboutDialogTest, IsAFramelessBlackWindowNamedAboutCentredOnTheScreen) {
    AboutDialog about(&owner_);
    about.show();
    const dialog_layout::DialogLayout& layout = dialog_layout::AboutLayout();
    EXPECT_EQ(about.size(), QSize(layout.width, layout.height));
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(about.palette().color(QPalette::WindowText), dialog_look::ToQColor(kGold));
    EXPECT_EQ(about.frameGeometry().center(),
              QGuiApplication::primaryScreen()->geometry().center());
}

// Each control of the table, on the real window.
class AboutTableTest : public AboutDialogTest,
                       public ::testing::WithParamInterface<dialog_layout::Control> {};

TEST_P(AboutTableTest, EveryControlIsWhatTheTableMakesIt) {
    AboutDialog about(&owner_);
    dialog_tests::ExpectAsTheTable(&about, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, AboutTableTest,
                         ::testing::ValuesIn(dialog_layout::AboutLayout().controls),
                         dialog_tests::ControlName);

TEST_F(AboutDialogTest, TheLinksCarryTheBuildsAddressesAndTurnYellowUnderTheHandPointer) {
    AboutDialog about(&owner_);
    EXPECT_EQ(about.WebsiteLink()->Url().toStdString(), about_settings::kWebsiteUrl);
    EXPECT_EQ(about.EmailLink()->Url().toStdString(), about_settings::kEmailUrl);
    EXPECT_TRUE(about.EmailLink()->Url().startsWith(QStringLiteral("mailto:")));
    for (HyperlinkLabel* link : {about.WebsiteLink(), about.EmailLink()}) {
        EXPECT_EQ(link->FontColour(), dialog_look::ToQColor(kGold));
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->HyperlinkColour(), MakeColourRef(255, 255, 0));
        EXPECT_EQ(link->HyperlinkStyle(), FontStyles(FontStyle::Underline));
    }
}

TEST_F(AboutDialogTest, TheLogoIsShownUnscaledAtThePicturesOwnSize) {
    AboutDialog about(&owner_);
    const QImage logo = dialog_look::LogoImage();
    ASSERT_EQ(logo.size(), QSize(114, 41));
    auto* image = dialog_look::Find<QLabel>(&about, dialog_layout::ControlRole::Logo);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), logo.size());
    EXPECT_EQ(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32), logo);
}

TEST_F(AboutDialogTest, OkIsTheOnlyControlThatTakesTheFocusAndHasItFromTheStart) {
    const int result = Run([](AboutDialog* about) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(about));
        EXPECT_EQ(QApplication::focusWidget(), about->OkButton());
        QTest::keyClick(about->windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), about->OkButton());
        about->OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

struct CloseWay {
    const char* name;
    std::function<void(AboutDialog*)> act;
};

class AboutCloseTest : public AboutDialogTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(AboutCloseTest, EachWayOfPressingOkEndsTheRunWithOk) {
    EXPECT_EQ(Run(GetParam().act), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutCloseTest,
    ::testing::Values(
        CloseWay{"Click", [](AboutDialog* a) { QTest::mouseClick(a->OkButton(), Qt::LeftButton); }},
        CloseWay{"Enter",
                 [](AboutDialog* a) { QTest::keyClick(a->windowHandle(), Qt::Key_Return); }},
        CloseWay{"Escape",
                 [](AboutDialog* a) { QTest::keyClick(a->windowHandle(), Qt::Key_Escape); }},
        CloseWay{"AltO",
                 [](AboutDialog* a) {
                     QTest::keyClick(a->windowHandle(), Qt::Key_O, Qt::AltModifier);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutDialogTest, ClickingALinkOpensItsAddressAndLeavesTheDialogOpen) {
    QStringList events;
    UrlRecorder desktop(&events);
    bool openAfterClick = false;
    Run([&](AboutDialog* about) {
        QTest::mouseClick(about->WebsiteLink(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseClick(about->EmailLink(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        openAfterClick = about->isVisible();
        about->OkButton()->click();
    });
    EXPECT_TRUE(openAfterClick);
    auto opened = [](std::string_view url) {
        return QStringLiteral("open ") + QString::fromUtf8(url.data(), qsizetype(url.size()));
    };
    EXPECT_EQ(events, (QStringList{opened(about_settings::kWebsiteUrl),
                                   opened(about_settings::kEmailUrl)}));
}

}  // namespace
}  // namespace ravelmoor::qt
