#include "platform/qt/setup_dialog.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_names.h"
#include "dialogs/dialog_layout.h"
#include "gfx/colour.h"
#include "layout_check.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/setup_entry.h"
#include "scratch_folder.h"
#include "settings/settings_file.h"
#include "widget_test_support.h"

namespace ravelmoor::qt {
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

class SetupDialogTest : public ::testing::Test {
protected:
    // Opens the dialog on a settings file holding `ini` (none when empty),
    // with a picker that returns `picked_` and records its folder.
    std::unique_ptr<SetupDialog> Open(const std::string& ini = "") {
        if (!ini.empty()) WriteWholeFile(path_, ini);
        auto form = std::make_unique<SetupDialog>(path_);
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

TEST_F(SetupDialogTest, TheEntryGetsTheDialogHiddenWithItsControlsFilled) {
    WriteWholeFile(path_, kWithMusic);
    const std::unique_ptr<QWidget> window = CreateSetupDialog(path_);
    auto* form = qobject_cast<SetupDialog*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->MusicFileText()->text(), QStringLiteral("/music/castle.mid"));
    EXPECT_EQ(form->SpeedBar()->value(), 12);
}

TEST_F(SetupDialogTest, IsAFramelessBlackWindowOfTheLayoutsSizeCentredOnTheScreen) {
    auto form = Open();
    const dialog_layout::DialogLayout& layout = dialog_layout::SetupLayout();
    EXPECT_EQ(form->size(), QSize(layout.width, layout.height));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->windowTitle(), dialog_tests::FromView(layout.title));
    EXPECT_EQ(form->palette().color(QPalette::Window), dialog_look::ToQColor(layout.background));
    EXPECT_EQ(form->palette().color(QPalette::WindowText), dialog_look::ToQColor(kGold));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->frameGeometry().center(), screen.center())
        << "the window stands in the middle of the screen";
}

TEST_F(SetupDialogTest, TheWindowFontIsTheSubstituteForMsSansSerifElevenPixelsHigh) {
    auto form = Open();
    EXPECT_EQ(form->font().pixelSize(), dialog_layout::SetupLayout().font.height);
    EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
}

// Each control of the table, on the real window.
class SetupTableTest : public SetupDialogTest,
                       public ::testing::WithParamInterface<dialog_layout::Control> {};

TEST_P(SetupTableTest, EveryControlIsWhatTheTableMakesIt) {
    auto form = Open();
    dialog_tests::ExpectAsTheTable(form.get(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, SetupTableTest,
                         ::testing::ValuesIn(dialog_layout::SetupLayout().controls),
                         dialog_tests::ControlName);

TEST_F(SetupDialogTest, NoButtonIsTheDefault) {
    auto form = Open();
    for (QPushButton* button :
         {form->CancelButton(), form->OkButton(), form->ClearButton(), form->AboutButton()}) {
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
}

TEST_F(SetupDialogTest, TheTrackBarRunsFromOneToTwentyFiveInStepsOfOneAndPagesOfTwo) {
    auto form = Open();
    EXPECT_EQ(form->SpeedBar()->minimum(), 1);
    EXPECT_EQ(form->SpeedBar()->maximum(), 25);
    EXPECT_EQ(form->SpeedBar()->singleStep(), 1);
    EXPECT_EQ(form->SpeedBar()->pageStep(), 2);
    EXPECT_EQ(form->SpeedBar()->orientation(), Qt::Horizontal);
    // One tick per position, evenly along the bar, from end to end.
    EXPECT_LT(form->SpeedBar()->PositionX(1), form->SpeedBar()->PositionX(2));
    EXPECT_LT(form->SpeedBar()->PositionX(24), form->SpeedBar()->PositionX(25));
    EXPECT_LT(form->SpeedBar()->PositionX(25), form->SpeedBar()->width());
}

TEST_F(SetupDialogTest, LoadFillsTheControlsFromTheSettings) {
    auto form = Open(kWithMusic);
    EXPECT_EQ(form->MusicFileText()->text(), QStringLiteral("/music/castle.mid"));
    EXPECT_TRUE(form->PlayMusicCheck()->isChecked());
    EXPECT_TRUE(form->PlayMusicCheck()->isEnabled());
    EXPECT_EQ(form->SpeedBar()->value(), 12);
    EXPECT_TRUE(form->Logic().SettingsOpen());
}

TEST_F(SetupDialogTest, WithoutSettingsTheCheckBoxIsDisabledAndTheBarAtTen) {
    auto form = Open();
    EXPECT_TRUE(form->MusicFileText()->text().isEmpty());
    EXPECT_FALSE(form->PlayMusicCheck()->isChecked());
    EXPECT_FALSE(form->PlayMusicCheck()->isEnabled());
    EXPECT_EQ(form->SpeedBar()->value(), 10);
}

TEST_F(SetupDialogTest, TheCancelButtonHasTheFocusWhenTheWindowOpens) {
    auto form = Open(kWithMusic);
    EXPECT_EQ(QApplication::focusWidget(), form->CancelButton());
}

TEST_F(SetupDialogTest, EnterAtOnceAfterOpeningPressesCancel) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    form->SpeedBar()->setValue(20);
    Press(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(form->Logic().SettingsOpen());
}

TEST_F(SetupDialogTest, EnterPressesWhicheverButtonHasTheFocus) {
    auto form = Open(kWithMusic);
    form->OkButton()->setFocus();
    form->SpeedBar()->setValue(3);
    Press(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Read(names::kGraphics, names::kSpeed), "3");
}

TEST_F(SetupDialogTest, EnterOnAControlThatIsNoButtonDoesNothing) {
    auto form = Open(kWithMusic);
    form->PlayMusicCheck()->setFocus();
    Press(form.get(), Qt::Key_Return);
    form->SpeedBar()->setFocus();
    Press(form.get(), Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->PlayMusicCheck()->isChecked());
}

TEST_F(SetupDialogTest, TabVisitsTheControlsInTheLayoutsOrderAndComesRound) {
    auto form = Open(kWithMusic);
    const std::vector<QWidget*> stops =
        dialog_tests::TabStops(form.get(), dialog_layout::SetupLayout());
    ASSERT_EQ(stops.size(), 6u);
    EXPECT_EQ(stops.front(), form->CancelButton());
    EXPECT_EQ(QApplication::focusWidget(), stops.front());
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        QWidget* expected = stops[i % stops.size()];
        Press(form.get(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    Press(form.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), stops.back());
}

TEST_F(SetupDialogTest, EscapeClosesLikeCancelAndWritesNothing) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    form->SpeedBar()->setFocus();
    form->SpeedBar()->setValue(22);
    Press(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupDialogTest, AltOWritesTheSettingsAndCloses) {
    auto form = Open("[MUSIC]\nFILE=/music/castle.mid\n");
    form->SpeedBar()->setValue(17);
    form->PlayMusicCheck()->setChecked(false);
    Press(form.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(Read(names::kMusic, names::kFile), "/music/castle.mid");
    EXPECT_EQ(Read(names::kMusic, names::kPlay), "0");
    EXPECT_EQ(Read(names::kGraphics, names::kSpeed), "17");
}

TEST_F(SetupDialogTest, AltCClosesWithoutWriting) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    form->SpeedBar()->setValue(2);
    Press(form.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupDialogTest, AltLClearsTheMusicAndWritesNothing) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    Press(form.get(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return form->MusicFileText()->text().isEmpty(); }));
    EXPECT_FALSE(form->PlayMusicCheck()->isChecked());
    EXPECT_FALSE(form->PlayMusicCheck()->isEnabled());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupDialogTest, AltMTogglesThePlayCheckBoxWhileItIsEnabled) {
    auto form = Open(kWithMusic);
    Press(form.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !form->PlayMusicCheck()->isChecked(); }));
    form->ClearButton()->click();
    form->PlayMusicCheck()->setChecked(true);  // ticked but disabled, as PLAY=1 without a file
    int presses = 0;
    QObject::connect(form->PlayMusicCheck(), &QCheckBox::pressed, [&] { ++presses; });
    Press(form.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(presses, 0) << "a disabled check box ignores its mnemonic";
    EXPECT_TRUE(form->PlayMusicCheck()->isChecked());
}

TEST_F(SetupDialogTest, AltAOpensTheAboutDialogModallyOverTheSetUpWindow) {
    auto form = Open(kWithMusic);
    QWidget* owner = nullptr;
    bool modal = false;
    WhenModalOpens<AboutDialog> about([&](AboutDialog* dialog) {
        owner = dialog->parentWidget();
        modal = dialog->isModal();
        dialog->OkButton()->click();
    });
    Press(form.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return about.Count() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(owner, form.get());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChildren<AboutDialog*>().size(), 0) << "the dialog is freed after its run";
}

TEST_F(SetupDialogTest, EscapeInTheAboutDialogClosesOnlyTheAboutDialog) {
    auto form = Open(kWithMusic);
    int result = -1;
    WhenModalOpens<AboutDialog> about([&](AboutDialog* dialog) {
        QObject::connect(dialog, &QDialog::finished, [&](int r) { result = r; });
        Press(dialog, Qt::Key_Escape);
    });
    form->AboutButton()->click();
    EXPECT_EQ(about.Count(), 1);
    EXPECT_EQ(result, QDialog::Accepted) << "Escape presses OK";
    EXPECT_TRUE(form->isVisible());
    // The set-up window takes keys again at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Press(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SetupDialogTest, EveryAboutClickMakesAFreshDialogWithGoldLinks) {
    auto form = Open(kWithMusic);
    std::vector<QColor> linkColoursAtOpen;
    std::vector<const void*> dialogs;
    auto hoverAndClose = [&](AboutDialog* dialog) {
        dialogs.push_back(dialog);
        linkColoursAtOpen.push_back(dialog->WebsiteLink()->FontColour());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(dialog->WebsiteLink(), &enter);  // left yellow on purpose
        dialog->OkButton()->click();
    };
    {
        WhenModalOpens<AboutDialog> first(hoverAndClose);
        form->AboutButton()->click();
    }
    {
        WhenModalOpens<AboutDialog> second(hoverAndClose);
        form->AboutButton()->click();
    }
    ASSERT_EQ(linkColoursAtOpen.size(), 2u);
    EXPECT_EQ(linkColoursAtOpen[0], dialog_look::ToQColor(kGold));
    EXPECT_EQ(linkColoursAtOpen[1], dialog_look::ToQColor(kGold));
}

struct TrackKey {
    int start;
    Qt::Key key;
    int end;
};

class TrackBarKeyTest : public SetupDialogTest, public ::testing::WithParamInterface<TrackKey> {};

TEST_P(TrackBarKeyTest, ArrowsMoveByOnePagesByTwoAndTheEndsHold) {
    auto form = Open();
    form->SpeedBar()->setFocus();
    form->SpeedBar()->setValue(GetParam().start);
    Press(form.get(), GetParam().key);
    EXPECT_EQ(form->SpeedBar()->value(), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TrackBarKeyTest,
    ::testing::Values(TrackKey{10, Qt::Key_Right, 11}, TrackKey{10, Qt::Key_Left, 9},
                      TrackKey{10, Qt::Key_Up, 11}, TrackKey{10, Qt::Key_Down, 9},
                      TrackKey{10, Qt::Key_PageUp, 12}, TrackKey{10, Qt::Key_PageDown, 8},
                      TrackKey{25, Qt::Key_Right, 25}, TrackKey{24, Qt::Key_PageUp, 25},
                      TrackKey{1, Qt::Key_Left, 1}, TrackKey{2, Qt::Key_PageDown, 1},
                      TrackKey{10, Qt::Key_Home, 1}, TrackKey{10, Qt::Key_End, 25}));

TEST_F(SetupDialogTest, TheTrackBarFollowsTheMouse) {
    auto form = Open();
    TrackBar* bar = form->SpeedBar();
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

TEST_F(SetupDialogTest, ChoosingAFileShowsItTicksTheBoxAndStoresItsFolderAtOnce) {
    auto form = Open("[MUSIC]\nPATH=" + folder_.path().string() + "/\n");
    picked_ = "/tunes/night/owl.wav";
    QTest::mouseClick(form->SelectMusicButton(), Qt::LeftButton);
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{folder_.path().string() + "/"});
    EXPECT_EQ(form->MusicFileText()->text(), QStringLiteral("/tunes/night/owl.wav"));
    EXPECT_TRUE(form->PlayMusicCheck()->isChecked());
    EXPECT_TRUE(form->PlayMusicCheck()->isEnabled());
    EXPECT_EQ(Read(names::kMusic, names::kPath), "/tunes/night/");
    EXPECT_EQ(Read(names::kMusic, names::kFile), "<missing>") << "FILE waits for OK";
}

TEST_F(SetupDialogTest, ClosingByTheSystemReleasesTheSettingsAndWouldEndTheApplication) {
    auto form = Open(kWithMusic);
    EXPECT_TRUE(form->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Logic().SettingsOpen());
}

// A quit signal or the session's end may close the window while a handler
// is under way (the file picker open) or before a queued click arrives: the
// closed window shows what it showed when it went and writes nothing.
TEST_F(SetupDialogTest, HandlersThatOutliveTheWindowLeaveItsControlsAndSettingsAlone) {
    auto form = Open(kWithMusic);
    const std::string before = Bytes();
    SetupDialog* window = form.get();
    form->SetMusicPicker([window](const std::string&) {
        window->close();
        return std::optional<std::string>("/tunes/night/owl.wav");
    });
    form->SelectMusicButton()->click();
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(form->MusicFileText()->text(), QStringLiteral("/music/castle.mid"));
    form->ClearButton()->click();
    EXPECT_EQ(form->MusicFileText()->text(), QStringLiteral("/music/castle.mid"));
    EXPECT_TRUE(form->PlayMusicCheck()->isChecked());
    EXPECT_TRUE(form->PlayMusicCheck()->isEnabled());
    EXPECT_EQ(Bytes(), before);
}

// A settings file that cannot be written: its folder is a regular file. (A
// read-only folder would not do: the tests may run as root.)
class SetupWriteErrorTest : public SetupDialogTest {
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
    form->OkButton()->click();
    EXPECT_EQ(box.Count(), 1);
    EXPECT_EQ(shown.toStdString(), Expected());
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Logic().SettingsOpen());
    // The dialog carries on: Cancel still closes it.
    form->CancelButton()->click();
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
    form->SelectMusicButton()->click();
    EXPECT_EQ(shown.toStdString(), Expected());
    EXPECT_EQ(form->MusicFileText()->text(), QStringLiteral("/tunes/owl.mid"));
    EXPECT_TRUE(form->PlayMusicCheck()->isChecked());
    EXPECT_TRUE(form->PlayMusicCheck()->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace ravelmoor::qt
