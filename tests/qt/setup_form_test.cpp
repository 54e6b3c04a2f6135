#include "platform/qt/setup_form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>

#include "app/settings_names.h"
#include "platform/qt/about_form.h"
#include "platform/qt/setup_entry.h"
#include "scratch_folder.h"
#include "settings/settings_file.h"
#include "widget_test_support.h"

namespace ravelmoor {
namespace {

namespace names = settings_names;
using dialog_tests::ReadWholeFile;
using dialog_tests::ScratchFolder;
using dialog_tests::ShowActive;
using dialog_tests::WaitFor;
using dialog_tests::WhenModalOpens;
using dialog_tests::WriteWholeFile;

void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

class SetupFormTest : public ::testing::Test {
protected:
    // Opens the dialog on a settings file holding `ini` (none when empty),
    // with a picker that returns `picked_` and records its folder.
    std::unique_ptr<TSetupFrm> Open(const std::string& ini = "") {
        if (!ini.empty()) WriteWholeFile(path_, ini);
        auto form = std::make_unique<TSetupFrm>(path_);
        form->SetMusicPicker([this](const std::string& folder) {
            pickerFolders_.push_back(folder);
            return picked_;
        });
        EXPECT_TRUE(ShowActive(form.get()));
        return form;
    }

    std::string Bytes() const { return ReadWholeFile(path_); }
    std::string Read(std::string_view section, std::string_view key) const {
        return SettingsFile(path_).ReadString(section, key, "<missing>");
    }

    ScratchFolder folder_;
    std::filesystem::path path_ = folder_.path() / "RAVELMOOR.INI";
    std::optional<std::string> picked_;
    std::vector<std::string> pickerFolders_;
};

const char* const kWithMusic = "[MUSIC]\nFILE=/music/castle.mid\nPLAY=1\n[GRAPHICS]\nSPEED=12\n";

TEST_F(SetupFormTest, TheEntryGetsTheDialogHiddenWithItsControlsFilled) {
    WriteWholeFile(path_, kWithMusic);
    const std::unique_ptr<QWidget> window = CreateSetupDialog(path_);
    auto* form = qobject_cast<TSetupFrm*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->MusicFileTxt->text(), QStringLiteral("/music/castle.mid"));
    EXPECT_EQ(form->SpeedBar->value(), 12);
}

TEST_F(SetupFormTest, IsAFramelessBlackWindowOfTheLayoutsSizeCentredOnTheScreen) {
    auto form = Open();
    EXPECT_EQ(form->size(), QSize(346, 255));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowTitle().isEmpty());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(form->palette().color(QPalette::WindowText), QColor(255, 170, 0));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->frameGeometry().center(), screen.center())
        << "the window stands in the middle of the screen";
}

TEST_F(SetupFormTest, TheWindowFontIsTheSubstituteForMsSansSerifElevenPixelsHigh) {
    auto form = Open();
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form->Label1->font()).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(form->Label1->font().pixelSize(), 64);
    EXPECT_EQ(form->Label2->font().pixelSize(), 37);
    EXPECT_EQ(form->Label4->font().pixelSize(), 21);
    EXPECT_TRUE(form->Label4->font().bold());
    EXPECT_TRUE(form->Label4->font().italic());
}

struct Placement {
    const char* name;
    QRect geometry;
};

class SetupLayoutTest : public SetupFormTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(SetupLayoutTest, EveryControlStandsWhereTheLayoutPutsIt) {
    auto form = Open();
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(control, nullptr) << GetParam().name;
    EXPECT_EQ(control->geometry(), GetParam().geometry) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Controls, SetupLayoutTest,
                         ::testing::Values(Placement{"Shape1", QRect(0, 0, 346, 255)},
                                           Placement{"SelectMusicBtn", QRect(312, 116, 19, 18)},
                                           Placement{"Shape2", QRect(12, 164, 321, 2)},
                                           Placement{"Shape3", QRect(12, 216, 321, 2)},
                                           Placement{"Shape4", QRect(60, 56, 233, 2)},
                                           Placement{"CancelBtn", QRect(260, 223, 75, 25)},
                                           Placement{"OkBtn", QRect(100, 223, 75, 25)},
                                           Placement{"MusicFileTxt", QRect(12, 116, 301, 17)},
                                           Placement{"PlayMusicChk", QRect(12, 99, 97, 15)},
                                           Placement{"ClearBtn", QRect(256, 135, 75, 25)},
                                           Placement{"SpeedBar", QRect(12, 192, 317, 21)},
                                           Placement{"AboutBtn", QRect(180, 224, 75, 25)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels size themselves to their captions. The Liberation fonts share the
// Windows fonts' widths, so the captions come out within a few pixels of
// the layout's design sizes.
class SetupLabelTest : public SetupFormTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(SetupLabelTest, EveryLabelStandsAtItsPlaceAndFitsItsCaption) {
    auto form = Open();
    auto* label = form->findChild<QLabel*>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(label, nullptr) << GetParam().name;
    EXPECT_EQ(label->pos(), GetParam().geometry.topLeft());
    EXPECT_NEAR(label->width(), GetParam().geometry.width(), 4) << GetParam().name;
    EXPECT_NEAR(label->height(), GetParam().geometry.height(), 4) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Labels, SetupLabelTest,
                         ::testing::Values(Placement{"Label1", QRect(12, 12, 46, 73)},
                                           Placement{"Label2", QRect(60, 12, 233, 42)},
                                           Placement{"Label3", QRect(296, 12, 40, 73)},
                                           Placement{"Label4", QRect(92, 64, 167, 24)},
                                           Placement{"Label5", QRect(140, 176, 31, 13)},
                                           Placement{"Label6", QRect(12, 176, 23, 13)},
                                           Placement{"Label7", QRect(308, 176, 20, 13)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupFormTest, CaptionsAndTheHintAreTheLayouts) {
    auto form = Open();
    EXPECT_EQ(form->Label1->text(), QStringLiteral("R"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("a v e l m o o"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("R"));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Screen saver set-up"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Speed"));
    EXPECT_EQ(form->Label6->text(), QStringLiteral("Slow"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("Fast"));
    EXPECT_EQ(form->CancelBtn->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(form->OkBtn->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(form->ClearBtn->text(), QStringLiteral("C&lear"));
    EXPECT_EQ(form->AboutBtn->text(), QStringLiteral("&About..."));
    EXPECT_EQ(form->PlayMusicChk->text(), QStringLiteral("Play &music"));
    EXPECT_EQ(form->SelectMusicBtn->text(), QStringLiteral("..."));
    EXPECT_EQ(form->SelectMusicBtn->toolTip(), QStringLiteral("Select music"));
    EXPECT_EQ(form->SelectMusicBtn->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->MusicFileTxt->focusPolicy(), Qt::NoFocus);
    for (QPushButton* button : {form->CancelBtn, form->OkBtn, form->ClearBtn, form->AboutBtn}) {
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
}

TEST_F(SetupFormTest, TheTrackBarRunsFromOneToTwentyFiveInStepsOfOneAndPagesOfTwo) {
    auto form = Open();
    EXPECT_EQ(form->SpeedBar->minimum(), 1);
    EXPECT_EQ(form->SpeedBar->maximum(), 25);
    EXPECT_EQ(form->SpeedBar->singleStep(), 1);
    EXPECT_EQ(form->SpeedBar->pageStep(), 2);
    EXPECT_EQ(form->SpeedBar->orientation(), Qt::Horizontal);
    // One tick per position, evenly along the bar, from end to end.
    EXPECT_LT(form->SpeedBar->PositionX(1), form->SpeedBar->PositionX(2));
    EXPECT_LT(form->SpeedBar->PositionX(24), form->SpeedBar->PositionX(25));
    EXPECT_LT(form->SpeedBar->PositionX(25), form->SpeedBar->width());
}

TEST_F(SetupFormTest, FormCreateFillsTheControlsFromTheSettings) {
    auto form = Open(kWithMusic);
    EXPECT_EQ(form->MusicFileTxt->text(), QStringLiteral("/music/castle.mid"));
    EXPECT_TRUE(form->PlayMusicChk->isChecked());
    EXPECT_TRUE(form->PlayMusicChk->isEnabled());
    EXPECT_EQ(form->SpeedBar->value(), 12);
    EXPECT_TRUE(form->Logic().SettingsOpen());
}

TEST_F(SetupFormTest, WithoutSettingsTheCheckBoxIsDisabledAndTheBarAtTen) {
    auto form = Open();
    EXPECT_TRUE(form->MusicFileTxt->text().isEmpty());
    EXPECT_FALSE(form->PlayMusicChk->isChecked());
    EXPECT_FALSE(form->PlayMusicChk->isEnabled());
    EXPECT_EQ(form->SpeedBar->value(), 10);
}

TEST_F(SetupFormTest, TheCancelButtonHasTheFocusWhenTheWindowOpens) {
    auto form = Open(kWithMusic);
    EXPECT_EQ(QApplication::focusWidget(), form->CancelBtn);
}

TEST_F(SetupFormTest, EnterAtOnceAfterOpeningPressesCancel) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    form->SpeedBar->setValue(20);
    Press(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(form->Logic().SettingsOpen());
}

TEST_F(SetupFormTest, EnterPressesWhicheverButtonHasTheFocus) {
    auto form = Open(kWithMusic);
    form->OkBtn->setFocus();
    form->SpeedBar->setValue(3);
    Press(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Read(names::kGraphics, names::kSpeed), "3");
}

TEST_F(SetupFormTest, EnterOnAControlThatIsNoButtonDoesNothing) {
    auto form = Open(kWithMusic);
    form->PlayMusicChk->setFocus();
    Press(form.get(), Qt::Key_Return);
    form->SpeedBar->setFocus();
    Press(form.get(), Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->PlayMusicChk->isChecked());
}

TEST_F(SetupFormTest, TabVisitsTheControlsInTheLayoutsOrderAndComesRound) {
    auto form = Open(kWithMusic);
    const std::vector<QWidget*> order{form->OkBtn,    form->PlayMusicChk, form->ClearBtn,
                                      form->SpeedBar, form->AboutBtn,     form->CancelBtn};
    for (QWidget* expected : order) {
        Press(form.get(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    Press(form.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->AboutBtn);
}

TEST_F(SetupFormTest, EscapeClosesLikeCancelAndWritesNothing) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    form->SpeedBar->setFocus();
    form->SpeedBar->setValue(22);
    Press(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupFormTest, AltOWritesTheSettingsAndCloses) {
    auto form = Open("[MUSIC]\nFILE=/music/castle.mid\n");
    form->SpeedBar->setValue(17);
    form->PlayMusicChk->setChecked(false);
    Press(form.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(Read(names::kMusic, names::kFile), "/music/castle.mid");
    EXPECT_EQ(Read(names::kMusic, names::kPlay), "0");
    EXPECT_EQ(Read(names::kGraphics, names::kSpeed), "17");
}

TEST_F(SetupFormTest, AltCClosesWithoutWriting) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    form->SpeedBar->setValue(2);
    Press(form.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupFormTest, AltLClearsTheMusicAndWritesNothing) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    Press(form.get(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return form->MusicFileTxt->text().isEmpty(); }));
    EXPECT_FALSE(form->PlayMusicChk->isChecked());
    EXPECT_FALSE(form->PlayMusicChk->isEnabled());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupFormTest, AltMTogglesThePlayCheckBoxWhileItIsEnabled) {
    auto form = Open(kWithMusic);
    Press(form.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !form->PlayMusicChk->isChecked(); }));
    form->ClearBtn->click();
    form->PlayMusicChk->setChecked(true);  // ticked but disabled, as PLAY=1 without a file
    int presses = 0;
    QObject::connect(form->PlayMusicChk, &QCheckBox::pressed, [&] { ++presses; });
    Press(form.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(presses, 0) << "a disabled check box ignores its mnemonic";
    EXPECT_TRUE(form->PlayMusicChk->isChecked());
}

TEST_F(SetupFormTest, AltAOpensTheAboutDialogModallyOverTheSetUpWindow) {
    auto form = Open(kWithMusic);
    QWidget* owner = nullptr;
    bool modal = false;
    WhenModalOpens<TAboutFrm> about([&](TAboutFrm* dialog) {
        owner = dialog->parentWidget();
        modal = dialog->isModal();
        dialog->OkBtn->click();
    });
    Press(form.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return about.Count() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(owner, form.get());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChildren<TAboutFrm*>().size(), 0) << "the dialog is freed after its run";
}

TEST_F(SetupFormTest, EscapeInTheAboutDialogClosesOnlyTheAboutDialog) {
    auto form = Open(kWithMusic);
    int result = -1;
    WhenModalOpens<TAboutFrm> about([&](TAboutFrm* dialog) {
        QObject::connect(dialog, &QDialog::finished, [&](int r) { result = r; });
        Press(dialog, Qt::Key_Escape);
    });
    form->AboutBtn->click();
    EXPECT_EQ(about.Count(), 1);
    EXPECT_EQ(result, QDialog::Accepted) << "Escape presses OK";
    EXPECT_TRUE(form->isVisible());
    // The set-up window takes keys again at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Press(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SetupFormTest, EveryAboutClickMakesAFreshDialogWithGoldLinks) {
    auto form = Open(kWithMusic);
    std::vector<QColor> linkColoursAtOpen;
    std::vector<const void*> dialogs;
    auto hoverAndClose = [&](TAboutFrm* dialog) {
        dialogs.push_back(dialog);
        linkColoursAtOpen.push_back(dialog->Hyperlink1->FontColour());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(dialog->Hyperlink1, &enter);  // left yellow on purpose
        dialog->OkBtn->click();
    };
    {
        WhenModalOpens<TAboutFrm> first(hoverAndClose);
        form->AboutBtn->click();
    }
    {
        WhenModalOpens<TAboutFrm> second(hoverAndClose);
        form->AboutBtn->click();
    }
    ASSERT_EQ(linkColoursAtOpen.size(), 2u);
    EXPECT_EQ(linkColoursAtOpen[0], QColor(255, 170, 0));
    EXPECT_EQ(linkColoursAtOpen[1], QColor(255, 170, 0));
}

struct TrackKey {
    int start;
    Qt::Key key;
    int end;
};

class TrackBarKeyTest : public SetupFormTest, public ::testing::WithParamInterface<TrackKey> {};

TEST_P(TrackBarKeyTest, ArrowsMoveByOnePagesByTwoAndTheEndsHold) {
    auto form = Open();
    form->SpeedBar->setFocus();
    form->SpeedBar->setValue(GetParam().start);
    Press(form.get(), GetParam().key);
    EXPECT_EQ(form->SpeedBar->value(), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TrackBarKeyTest,
    ::testing::Values(TrackKey{10, Qt::Key_Right, 11}, TrackKey{10, Qt::Key_Left, 9},
                      TrackKey{10, Qt::Key_Up, 11}, TrackKey{10, Qt::Key_Down, 9},
                      TrackKey{10, Qt::Key_PageUp, 12}, TrackKey{10, Qt::Key_PageDown, 8},
                      TrackKey{25, Qt::Key_Right, 25}, TrackKey{24, Qt::Key_PageUp, 25},
                      TrackKey{1, Qt::Key_Left, 1}, TrackKey{2, Qt::Key_PageDown, 1},
                      TrackKey{10, Qt::Key_Home, 1}, TrackKey{10, Qt::Key_End, 25}));

TEST_F(SetupFormTest, TheTrackBarFollowsTheMouse) {
    auto form = Open();
    TTrackBar* bar = form->SpeedBar;
    bar->setValue(10);
    // A click on the channel beside the thumb moves a page toward it.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->PositionX(20), 5));
    EXPECT_EQ(bar->value(), 12);
    EXPECT_EQ(QApplication::focusWidget(), bar);
    // The thumb can be dragged to any position.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->PositionX(12), 5));
    QTest::mouseMove(bar, QPoint(bar->PositionX(3), 5));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->PositionX(3), 5));
    EXPECT_EQ(bar->value(), 3);
}

TEST_F(SetupFormTest, ChoosingAFileShowsItTicksTheBoxAndStoresItsFolderAtOnce) {
    auto form = Open("[MUSIC]\nPATH=" + folder_.path().string() + "/\n");
    picked_ = "/tunes/night/owl.wav";
    QTest::mouseClick(form->SelectMusicBtn, Qt::LeftButton);
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{folder_.path().string() + "/"});
    EXPECT_EQ(form->MusicFileTxt->text(), QStringLiteral("/tunes/night/owl.wav"));
    EXPECT_TRUE(form->PlayMusicChk->isChecked());
    EXPECT_TRUE(form->PlayMusicChk->isEnabled());
    EXPECT_EQ(Read(names::kMusic, names::kPath), "/tunes/night/");
    EXPECT_EQ(Read(names::kMusic, names::kFile), "<missing>") << "FILE waits for OK";
}

TEST_F(SetupFormTest, ClosingByTheSystemReleasesTheSettingsAndWouldEndTheApplication) {
    auto form = Open(kWithMusic);
    EXPECT_TRUE(form->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Logic().SettingsOpen());
}

// A settings file that cannot be written: its folder is a regular file. (A
// read-only folder would not do: the tests may run as root.)
class SetupWriteErrorTest : public SetupFormTest {
protected:
    void SetUp() override {
        WriteWholeFile(folder_.path() / "blocker", "a file where a folder should be");
        path_ = folder_.path() / "blocker" / "RAVELMOOR.INI";
    }
    std::string Expected() const { return "Unable to write to " + path_.string() + "."; }
};

TEST_F(SetupWriteErrorTest, ARefusedOkShowsTheErrorAndLeavesTheWindowOpen) {
    auto form = Open();
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalOpens<QMessageBox> box([&](QMessageBox* message) {
        shown = message->text();
        icon = message->icon();
        message->accept();
    });
    form->OkBtn->click();
    EXPECT_EQ(box.Count(), 1);
    EXPECT_EQ(shown.toStdString(), Expected());
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Logic().SettingsOpen());
    // The dialog carries on: Cancel still closes it.
    form->CancelBtn->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SetupWriteErrorTest, ARefusedFolderWriteStillShowsTheChosenFile) {
    auto form = Open();
    picked_ = "/tunes/owl.mid";
    QString shown;
    WhenModalOpens<QMessageBox> box([&](QMessageBox* message) {
        shown = message->text();
        message->accept();
    });
    form->SelectMusicBtn->click();
    EXPECT_EQ(shown.toStdString(), Expected());
    EXPECT_EQ(form->MusicFileTxt->text(), QStringLiteral("/tunes/owl.mid"));
    EXPECT_TRUE(form->PlayMusicChk->isChecked());
    EXPECT_TRUE(form->PlayMusicChk->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace ravelmoor
