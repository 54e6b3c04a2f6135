// Pictures of both dialogs as they draw themselves, saved beside the test
// executable for a person to look at, and checked for what must show on
// the black: the gold frame, the title, and the controls.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <memory>

#include "platform/qt/about_form.h"
#include "platform/qt/setup_form.h"
#include "scratch_folder.h"
#include "widget_test_support.h"

#ifndef RAVELMOOR_SCREENSHOT_DIR
#define RAVELMOOR_SCREENSHOT_DIR "."
#endif

namespace ravelmoor {
namespace {

using dialog_tests::CountPixels;
using dialog_tests::IsGold;
using dialog_tests::IsGoldish;
using dialog_tests::IsNotBlack;
using dialog_tests::ScratchFolder;
using dialog_tests::ShowActive;
using dialog_tests::WriteWholeFile;

QImage GrabAndSave(QWidget* window, const char* fileName) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path =
        QDir(QStringLiteral(RAVELMOOR_SCREENSHOT_DIR)).filePath(QString::fromLatin1(fileName));
    EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
    return shot;
}

void ExpectGoldFrame(const QImage& shot) {
    ASSERT_EQ(shot.size(), QSize(346, 255));
    for (const QPoint p : {QPoint(1, 1), QPoint(344, 253), QPoint(0, 0), QPoint(345, 254),
                           QPoint(2, 128), QPoint(343, 128), QPoint(173, 2), QPoint(173, 252)}) {
        EXPECT_TRUE(IsGold(shot.pixelColor(p))) << "frame at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(shot.pixelColor(3, 128), QColor(Qt::black)) << "the frame is three pixels wide";
    EXPECT_EQ(shot.pixelColor(342, 128), QColor(Qt::black));
}

void ExpectTitle(const QImage& shot) {
    // The two capital Rs, the spread middle and the rule under it.
    EXPECT_GT(CountPixels(shot, QRect(12, 12, 46, 73), IsGoldish), 200);
    EXPECT_GT(CountPixels(shot, QRect(296, 12, 40, 73), IsGoldish), 200);
    EXPECT_GT(CountPixels(shot, QRect(60, 12, 40, 42), IsGoldish), 40) << "the title's left end";
    EXPECT_GT(CountPixels(shot, QRect(253, 12, 40, 42), IsGoldish), 40) << "its right end";
    EXPECT_EQ(CountPixels(shot, QRect(60, 56, 233, 2), IsGold), 233 * 2);
}

TEST(DialogScreenshots, SetUpDialog) {
    ScratchFolder folder;
    WriteWholeFile(folder.path() / "RAVELMOOR.INI",
               "[MUSIC]\nFILE=/home/ravelmoor/music/castle-hall.mid\nPLAY=1\n"
               "[GRAPHICS]\nSPEED=10\n");
    TSetupFrm form(folder.path() / "RAVELMOOR.INI");
    ASSERT_TRUE(ShowActive(&form));
    const QImage shot = GrabAndSave(&form, "setup-dialog.png");

    ExpectGoldFrame(shot);
    ExpectTitle(shot);
    EXPECT_GT(CountPixels(shot, QRect(92, 64, 167, 24), IsGoldish), 150) << "Screen saver set-up";
    EXPECT_EQ(CountPixels(shot, QRect(12, 164, 321, 2), IsGold), 321 * 2);
    EXPECT_EQ(CountPixels(shot, QRect(12, 216, 321, 2), IsGold), 321 * 2);

    // The track bar: channel, thumb and the row of ticks beneath.
    const QRect bar(12, 192, 317, 21);
    EXPECT_GT(CountPixels(shot, bar, IsNotBlack), 600);
    const QRect ticks(12, 192 + 16, 317, 5);
    EXPECT_GE(CountPixels(shot, ticks, IsGoldish), 25 * 3) << "a tick for every position";
    const int thumbX = 12 + form.SpeedBar->PositionX(10);
    EXPECT_GT(CountPixels(shot, QRect(thumbX - 5, 193, 11, 10), IsGoldish), 60) << "the thumb";

    // The check box: its white box and its gold caption.
    EXPECT_GT(
        CountPixels(shot, QRect(12, 99, 16, 15),
                    [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }),
        40);
    EXPECT_GT(CountPixels(shot, QRect(30, 99, 79, 15), IsGoldish), 40);

    // The sunken box of the music file, its edges and its text.
    EXPECT_GT(CountPixels(shot, QRect(12, 116, 301, 1), IsNotBlack), 280) << "top edge";
    EXPECT_GT(CountPixels(shot, QRect(12, 132, 301, 1), IsNotBlack), 280) << "bottom edge";
    EXPECT_GT(CountPixels(shot, QRect(14, 118, 200, 13), IsGoldish), 100) << "the file name";

    // The buttons show on the black, and so does the speed button.
    for (const QRect& button :
         {QRect(260, 223, 75, 25), QRect(100, 223, 75, 25), QRect(256, 135, 75, 25),
          QRect(180, 224, 75, 25), QRect(312, 116, 19, 18)}) {
        EXPECT_GT(CountPixels(shot, button, IsNotBlack), button.width() * button.height() / 2);
    }
}

TEST(DialogScreenshots, AboutDialog) {
    QWidget owner;
    TAboutFrm about(&owner);
    ASSERT_TRUE(ShowActive(&about));
    const QImage shot = GrabAndSave(&about, "about-dialog.png");

    ExpectGoldFrame(shot);
    ExpectTitle(shot);
    EXPECT_GT(CountPixels(shot, QRect(112, 64, 109, 24), IsGoldish), 100) << "Screen saver";
    EXPECT_GT(CountPixels(shot, QRect(140, 108, 51, 13), IsGoldish), 40) << "Created by";
    EXPECT_GT(CountPixels(shot, about.Label6->geometry(), IsGoldish), 40) << "the author";
    for (const qt::HyperlinkLabel* link : {about.Hyperlink1, about.Hyperlink2}) {
        // Gold and underlined: the bottom rows carry a run of gold.
        EXPECT_GT(CountPixels(shot, link->geometry(), IsGoldish), link->width());
        EXPECT_EQ(CountPixels(shot, link->geometry(),
                              [](QColor c) { return c.green() > 200 && c.red() > 200; }),
                  0)
            << "no link is yellow until the pointer is over it";
    }
    // The logo, pixel for pixel.
    const QImage logo = TAboutFrm::LogoImage();
    EXPECT_EQ(shot.copy(QRect(QPoint(8, 208), logo.size())), logo);
    EXPECT_GT(CountPixels(shot, QRect(264, 222, 75, 25), IsNotBlack), 75 * 25 / 2) << "OK";
}

}  // namespace
}  // namespace ravelmoor
