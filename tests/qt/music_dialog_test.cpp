#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "app/settings_names.h"
#include "platform/qt/setup_dialog.h"
#include "platform/qt/setup_music_dialog.h"
#include "scratch_folder.h"
#include "settings/settings_file.h"
#include "widget_test_support.h"

namespace ravelmoor::qt {
namespace {

using dialog_tests::ScratchFolder;
using dialog_tests::ShowActive;
using dialog_tests::WaitFor;
using dialog_tests::WhenModalOpens;
using dialog_tests::WriteWholeFile;

QString Native(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Types a file name into the open dialog and presses Enter, as a user would.
void TypeAndAccept(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The files the dialog lists in `folder` under its current file type.
QStringList Listed(QFileDialog* dialog, const QString& folder, int expected) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return {};
    const QModelIndex root = model->index(folder);
    WaitFor([&] { return model->rowCount(root) == expected; });
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

class MusicOpenDialogTest : public ::testing::Test {
protected:
    MusicOpenDialogTest() {
        for (const char* name : {"a.mid", "b.midi", "c.wav", "d.txt"}) {
            WriteWholeFile(folder_.path() / name, "x");
        }
        owner_.resize(346, 255);
        owner_.show();
    }

    ScratchFolder folder_;
    QWidget owner_;
};

TEST_F(MusicOpenDialogTest, OffersTheTwoFileTypesAsTheyReadWithMidiFirst) {
    MusicOpenDialog open(&owner_);
    QFileDialog* dialog = open.Dialog();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QStringLiteral("MIDI files (*.mid, *.midi)"));
    EXPECT_EQ(types->itemText(1), QStringLiteral("WAV file (*.wav)"));
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("MIDI files (*.mid, *.midi)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("mid"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile) << "a typed name need not exist";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->windowTitle().isEmpty() || dialog->windowTitle() == QStringLiteral("Open"));
}

TEST_F(MusicOpenDialogTest, EachFileTypeListsItsOwnFiles) {
    MusicOpenDialog open(&owner_);
    QFileDialog* dialog = open.Dialog();
    const QString folder = Native(folder_.path());
    dialog->setDirectory(folder);
    EXPECT_EQ(Listed(dialog, folder, 2), (QStringList{"a.mid", "b.midi"}));
    dialog->selectNameFilter(MusicOpenDialog::FilterPatterns().at(1));
    EXPECT_EQ(Listed(dialog, folder, 1), QStringList{"c.wav"});
}

TEST_F(MusicOpenDialogTest, ANameTypedWithoutAnExtensionGetsMid) {
    MusicOpenDialog open(&owner_);
    QString startedIn;
    WhenModalOpens<QFileDialog> user([&](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath();
        TypeAndAccept(dialog, QStringLiteral("tune"));
    });
    const std::optional<QString> chosen = open.Run(Native(folder_.path()));
    EXPECT_EQ(startedIn, Native(folder_.path()));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, Native(folder_.path() / "tune.mid"));
}

TEST_F(MusicOpenDialogTest, CancellingGivesNothing) {
    MusicOpenDialog open(&owner_);
    WhenModalOpens<QFileDialog> user([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(open.Run(Native(folder_.path())).has_value());
}

TEST_F(MusicOpenDialogTest, TheNextRunOffersTheLastFolderFileNameAndFileTypeAgain) {
    MusicOpenDialog open(&owner_);
    {
        WhenModalOpens<QFileDialog> user([&](QFileDialog* dialog) {
            dialog->selectNameFilter(MusicOpenDialog::FilterPatterns().at(1));
            TypeAndAccept(dialog, QStringLiteral("c.wav"));
        });
        ASSERT_TRUE(open.Run(Native(folder_.path())).has_value());
    }
    QString folder, fileName, type;
    WhenModalOpens<QFileDialog> user([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        type = dialog->selectedNameFilter();
        dialog->reject();
    });
    EXPECT_FALSE(open.Run(QString()).has_value());
    EXPECT_EQ(folder, Native(folder_.path()));
    EXPECT_EQ(fileName, QStringLiteral("c.wav"));
    EXPECT_EQ(type, QStringLiteral("WAV file (*.wav)"));
}

TEST_F(MusicOpenDialogTest, TheSetUpWindowOpensItInTheFilesFolderAndTakesTheChoice) {
    const std::filesystem::path settings = folder_.path() / "RAVELMOOR.INI";
    WriteWholeFile(settings, "[MUSIC]\nFILE=" + (folder_.path() / "a.mid").string() + "\n");
    SetupDialog form(settings);
    ASSERT_TRUE(ShowActive(&form));
    QString startedIn;
    WhenModalOpens<QFileDialog> user([&](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath();
        TypeAndAccept(dialog, QStringLiteral("night"));
    });
    QTest::mouseClick(form.SelectMusicButton(), Qt::LeftButton);
    EXPECT_EQ(startedIn, Native(folder_.path()));
    EXPECT_EQ(form.MusicFileText()->text(), Native(folder_.path() / "night.mid"));
    EXPECT_EQ(SettingsFile(settings).ReadString(settings_names::kMusic, settings_names::kPath, ""),
              folder_.path().string() + "/");
}

}  // namespace
}  // namespace ravelmoor::qt
