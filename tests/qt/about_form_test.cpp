#include "platform/qt/about_form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "dialogs/about_settings.h"
#include "url_recorder.h"
#include "widget_test_support.h"

namespace ravelmoor {
namespace {

using dialog_tests::UrlRecorder;
using dialog_tests::WhenModalOpens;

const QColor kGold(255, 170, 0);

// An owner window in place of the set-up window.
class AboutFormTest : public ::testing::Test {
protected:
    AboutFormTest() {
        owner_.resize(346, 255);
        owner_.show();
    }

    // Runs a fresh About dialog modally; `inside` acts on it from within its
    // modal run. Gives exec()'s result.
    int Run(const std::function<void(TAboutFrm*)>& inside) {
        WhenModalOpens<TAboutFrm> watcher(inside);
        TAboutFrm about(&owner_);
        const int result = about.exec();
        EXPECT_EQ(watcher.Count(), 1);
        return result;
    }

    QWidget owner_;
};

TEST_F(AboutFormTest, IsAFramelessBlackWindowNamedAboutCentredOnTheScreen) {
    TAboutFrm about(&owner_);
    about.show();
    EXPECT_EQ(about.size(), QSize(346, 255));
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(about.frameGeometry().center(),
              QGuiApplication::primaryScreen()->geometry().center());
}

struct Placement {
    const char* name;
    QRect geometry;
    bool sizedToCaption;  // a label: its size follows its caption
};

class AboutLayoutTest : public AboutFormTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(AboutLayoutTest, EveryControlStandsWhereTheLayoutPutsIt) {
    TAboutFrm about(&owner_);
    auto* control = about.findChild<QWidget*>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(control, nullptr);
    if (!GetParam().sizedToCaption) {
        EXPECT_EQ(control->geometry(), GetParam().geometry);
        return;
    }
    EXPECT_EQ(control->pos(), GetParam().geometry.topLeft());
    EXPECT_NEAR(control->width(), GetParam().geometry.width(), 5);
    EXPECT_NEAR(control->height(), GetParam().geometry.height(), 4);
}

INSTANTIATE_TEST_SUITE_P(Controls, AboutLayoutTest,
                         ::testing::Values(Placement{"Shape1", QRect(0, 0, 346, 255), false},
                                           Placement{"Label3", QRect(296, 12, 40, 73), true},
                                           Placement{"Label2", QRect(60, 12, 233, 42), true},
                                           Placement{"Label1", QRect(12, 12, 46, 73), true},
                                           Placement{"Shape4", QRect(60, 56, 233, 2), false},
                                           Placement{"Label4", QRect(112, 64, 109, 24), true},
                                           Placement{"Label5", QRect(140, 108, 51, 13), true},
                                           Placement{"Image1", QRect(8, 208, 114, 41), false},
                                           Placement{"Hyperlink1", QRect(84, 148, 174, 13), true},
                                           Placement{"Hyperlink2", QRect(144, 176, 45, 13), true},
                                           Placement{"OkBtn", QRect(264, 222, 75, 25), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutFormTest, CaptionsCreditAndAddressesComeFromTheLayoutAndItsSettings) {
    TAboutFrm about(&owner_);
    EXPECT_EQ(about.Label4->text(), QStringLiteral("Screen saver"));
    EXPECT_EQ(about.Label5->text(), QStringLiteral("Created by"));
    EXPECT_EQ(about.Label6->text().toStdString(), about_settings::kAuthorName);
    EXPECT_EQ(about.Label6->pos(), QPoint(132, 124));
    EXPECT_EQ(about.Hyperlink1->text(), QStringLiteral("Visit the Ravelmoor Castle website"));
    EXPECT_EQ(about.Hyperlink2->text(), QStringLiteral("E-mail me"));
    EXPECT_EQ(about.Hyperlink1->Url().toStdString(), about_settings::kWebsiteUrl);
    EXPECT_EQ(about.Hyperlink2->Url().toStdString(), about_settings::kEmailUrl);
    EXPECT_TRUE(about.Hyperlink2->Url().startsWith(QStringLiteral("mailto:")));
    EXPECT_EQ(about.OkBtn->text(), QStringLiteral("&Ok"));
}

TEST_F(AboutFormTest, TheLinksStartGoldAndUnderlinedWithAHandPointerAndTurnYellowUnderIt) {
    TAboutFrm about(&owner_);
    for (qt::HyperlinkLabel* link : {about.Hyperlink1, about.Hyperlink2}) {
        EXPECT_EQ(link->FontColour(), kGold);
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->font().pixelSize(), 11);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->HyperlinkColour(), MakeColourRef(255, 255, 0));
        EXPECT_EQ(link->HyperlinkStyle(), FontStyles(FontStyle::Underline));
        EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(AboutFormTest, TheLogoIsShownUnscaledAtThePicturesOwnSize) {
    TAboutFrm about(&owner_);
    const QImage logo = TAboutFrm::LogoImage();
    ASSERT_EQ(logo.size(), QSize(114, 41));
    EXPECT_EQ(about.Image1->size(), logo.size());
    EXPECT_EQ(about.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32), logo);
}

TEST_F(AboutFormTest, OkIsTheOnlyControlThatTakesTheFocusAndHasItFromTheStart) {
    const int result = Run([](TAboutFrm* about) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(about));
        EXPECT_EQ(QApplication::focusWidget(), about->OkBtn);
        QTest::keyClick(about->windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), about->OkBtn);
        about->OkBtn->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

struct CloseWay {
    const char* name;
    std::function<void(TAboutFrm*)> act;
};

class AboutCloseTest : public AboutFormTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(AboutCloseTest, EachWayOfPressingOkEndsTheRunWithOk) {
    EXPECT_EQ(Run(GetParam().act), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutCloseTest,
    ::testing::Values(
        CloseWay{"Click", [](TAboutFrm* a) { QTest::mouseClick(a->OkBtn, Qt::LeftButton); }},
        CloseWay{"Enter", [](TAboutFrm* a) { QTest::keyClick(a->windowHandle(), Qt::Key_Return); }},
        CloseWay{"Escape",
                 [](TAboutFrm* a) { QTest::keyClick(a->windowHandle(), Qt::Key_Escape); }},
        CloseWay{
            "AltO",
            [](TAboutFrm* a) { QTest::keyClick(a->windowHandle(), Qt::Key_O, Qt::AltModifier); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutFormTest, ClickingALinkOpensItsAddressAndLeavesTheDialogOpen) {
    QStringList events;
    UrlRecorder desktop(&events);
    bool openAfterClick = false;
    Run([&](TAboutFrm* about) {
        QTest::mouseClick(about->Hyperlink1, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseClick(about->Hyperlink2, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        openAfterClick = about->isVisible();
        about->OkBtn->click();
    });
    EXPECT_TRUE(openAfterClick);
    auto opened = [](std::string_view url) {
        return QStringLiteral("open ") + QString::fromUtf8(url.data(), qsizetype(url.size()));
    };
    EXPECT_EQ(events, (QStringList{opened(about_settings::kWebsiteUrl),
                                   opened(about_settings::kEmailUrl)}));
}

}  // namespace
}  // namespace ravelmoor
