// Pictures of both dialogs as they draw themselves, saved beside the test
// executable for a person to look at, and checked for what must show on
// the black: the gold frame, the title, and the controls.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <memory>

#include "dialogs/dialog_layout.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/dialog_look.h"
#include "platform/qt/setup_dialog.h"
#include "scratch_folder.h"
#include "widget_test_support.h"

#ifndef RAVELMOOR_SCREENSHOT_DIR
#define RAVELMOOR_SCREENSHOT_DIR "."
#endif

namespace ravelmoor::qt {
namespace {

using dialog_tests::CountPixels;
using dialog_tests::IsGold;
using dialog_tests::IsGoldish;
using dialog_tests::IsNotBlack;
using dialog_tests::ScratchFolder;
using dialog_tests::ShowActive;
using dialog_tests::WriteWholeFile;
using Role = dialog_layout::ControlRole;

// Where the table puts a control of the dialog.
QRect PlaceOf(const dialog_layout::DialogLayout& layout, Role role) {
    const dialog_layout::Rect& r = dialog_layout::Get(layout, role).rect;
    return QRect(r.left, r.top, r.width, r.height);
}

QImage GrabAndSave(QWidget* window, const char* fileName) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path =
        QDir(QStringLiteral(RAVELMOOR_SCREENSHOT_DIR)).filePath(QString::fromLatin1(fileName));
    EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
    return shot;
}

void ExpectGoldFrame(const QImage& shot, const dialog_layout::DialogLayout& layout) {
    const int w = layout.width;
    const int h = layout.height;
    const int pen = dialog_layout::kFramePenWidth;
    ASSERT_EQ(shot.size(), QSize(w, h));
    for (const QPoint p : {QPoint(1, 1), QPoint(w - 2, h - 2), QPoint(0, 0), QPoint(w - 1, h - 1),
                           QPoint(pen - 1, h / 2), QPoint(w - pen, h / 2), QPoint(w / 2, pen - 1),
                           QPoint(w / 2, h - pen)}) {
        EXPECT_TRUE(IsGold(shot.pixelColor(p))) << "frame at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(shot.pixelColor(pen, h / 2), QColor(Qt::black)) << "the frame is three pixels wide";
    EXPECT_EQ(shot.pixelColor(w - pen - 1, h / 2), QColor(Qt::black));
}

void ExpectTitle(const QImage& shot, const dialog_layout::DialogLayout& layout) {
    // The two capital Rs, the spread middle and the rule under it.
    EXPECT_GT(CountPixels(shot, PlaceOf(layout, Role::TitleCapitalLeft), IsGoldish), 200);
    EXPECT_GT(CountPixels(shot, PlaceOf(layout, Role::TitleCapitalRight), IsGoldish), 200);
    const QRect middle = PlaceOf(layout, Role::TitleMiddle);
    EXPECT_GT(CountPixels(shot, QRect(middle.left(), middle.top(), 40, middle.height()), IsGoldish),
              40)
        << "the title's left end";
    EXPECT_GT(
        CountPixels(shot, QRect(middle.right() - 39, middle.top(), 40, middle.height()), IsGoldish),
        40)
        << "its right end";
    const QRect rule = PlaceOf(layout, Role::TitleRule);
    EXPECT_EQ(CountPixels(shot, rule, IsGold), rule.width() * rule.height());
}

TEST(DialogScreenshots, SetUpDialog) {
    ScratchFolder folder;
    WriteWholeFile(folder.path() / "RAVELMOOR.INI",
                   "[MUSIC]\nFILE=/home/ravelmoor/music/castle-hall.mid\nPLAY=1\n"
                   "[GRAPHICS]\nSPEED=10\n");
    SetupDialog form(folder.path() / "RAVELMOOR.INI");
    ASSERT_TRUE(ShowActive(&form));
    const QImage shot = GrabAndSave(&form, "setup-dialog.png");
    const dialog_layout::DialogLayout& layout = dialog_layout::SetupLayout();

    ExpectGoldFrame(shot, layout);
    ExpectTitle(shot, layout);
    EXPECT_GT(CountPixels(shot, PlaceOf(layout, Role::Subtitle), IsGoldish), 150)
        << "Screen saver set-up";
    for (const Role role : {Role::UpperRule, Role::LowerRule}) {
        const QRect rule = PlaceOf(layout, role);
        EXPECT_EQ(CountPixels(shot, rule, IsGold), rule.width() * rule.height());
    }

    // The track bar: channel, thumb and the row of ticks beneath.
    const QRect bar = PlaceOf(layout, Role::SpeedBar);
    EXPECT_GT(CountPixels(shot, bar, IsNotBlack), 600);
    const QRect ticks(bar.left(), bar.top() + 16, bar.width(), 5);
    EXPECT_GE(CountPixels(shot, ticks, IsGoldish), 25 * 3) << "a tick for every position";
    const int thumbX = bar.left() + form.SpeedBar()->PositionX(10);
    EXPECT_GT(CountPixels(shot, QRect(thumbX - 5, bar.top() + 1, 11, 10), IsGoldish), 60)
        << "the thumb";

    // The check box: its white box and its gold caption.
    const QRect check = PlaceOf(layout, Role::PlayMusicCheck);
    EXPECT_GT(
        CountPixels(shot, QRect(check.left(), check.top(), 16, check.height()),
                    [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }),
        40);
    EXPECT_GT(CountPixels(shot, check.adjusted(18, 0, 0, 0), IsGoldish), 40);

    // The sunken box of the music file, its edges and its text.
    const QRect box = PlaceOf(layout, Role::MusicFileText);
    EXPECT_GT(CountPixels(shot, QRect(box.left(), box.top(), box.width(), 1), IsNotBlack), 280)
        << "top edge";
    EXPECT_GT(CountPixels(shot, QRect(box.left(), box.bottom(), box.width(), 1), IsNotBlack), 280)
        << "bottom edge";
    EXPECT_GT(CountPixels(shot, QRect(box.left() + 2, box.top() + 2, 200, 13), IsGoldish), 100)
        << "the file name";

    // The buttons show on the black, and so does the speed button.
    for (const Role role : {Role::CancelButton, Role::OkButton, Role::ClearButton,
                            Role::AboutButton, Role::SelectMusicButton}) {
        const QRect button = PlaceOf(layout, role);
        EXPECT_GT(CountPixels(shot, button, IsNotBlack), button.width() * button.height() / 2)
            << dialog_layout::RoleName(role);
    }
}

TEST(DialogScreenshots, AboutDialog) {
    QWidget owner;
    AboutDialog about(&owner);
    ASSERT_TRUE(ShowActive(&about));
    const QImage shot = GrabAndSave(&about, "about-dialog.png");
    const dialog_layout::DialogLayout& layout = dialog_layout::AboutLayout();

    ExpectGoldFrame(shot, layout);
    ExpectTitle(shot, layout);
    EXPECT_GT(CountPixels(shot, PlaceOf(layout, Role::Subtitle), IsGoldish), 100) << "Screen saver";
    EXPECT_GT(CountPixels(shot, PlaceOf(layout, Role::CreatedByLabel), IsGoldish), 40)
        << "Created by";
    const QWidget* author = dialog_look::FindControl(&about, Role::AuthorLabel);
    ASSERT_NE(author, nullptr);
    EXPECT_GT(CountPixels(shot, author->geometry(), IsGoldish), 40) << "the author";
    for (const HyperlinkLabel* link : {about.WebsiteLink(), about.EmailLink()}) {
        // Gold and underlined: the bottom rows carry a run of gold.
        EXPECT_GT(CountPixels(shot, link->geometry(), IsGoldish), link->width());
        EXPECT_EQ(CountPixels(shot, link->geometry(),
                              [](QColor c) { return c.green() > 200 && c.red() > 200; }),
                  0)
            << "no link is yellow until the pointer is over it";
    }
    // The logo, pixel for pixel.
    const QImage logo = dialog_look::LogoImage();
    EXPECT_EQ(shot.copy(QRect(PlaceOf(layout, Role::Logo).topLeft(), logo.size())), logo);
    const QRect ok = PlaceOf(layout, Role::OkButton);
    EXPECT_GT(CountPixels(shot, ok, IsNotBlack), ok.width() * ok.height() / 2) << "OK";
}

}  // namespace
}  // namespace ravelmoor::qt
