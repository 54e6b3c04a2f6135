#include "platform/qt/about_form.h"

#include <QKeyEvent>
#include <QPixmap>

#include "dialogs/about_settings.h"
#include "platform/qt/dialog_look.h"
#include "saver/built_in_content.h"

namespace ravelmoor {
namespace {

namespace look = dialog_look;

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QImage TAboutFrm::LogoImage() {
    const Picture logo = LoadLogo();
    if (logo.width <= 0 || logo.height <= 0) return {};
    // The picture's pixels are 0xFFRRGGBB words, top-down: an RGB32 image.
    const QImage view(reinterpret_cast<const uchar*>(logo.pixels.data()), logo.width, logo.height,
                      static_cast<qsizetype>(logo.width) * 4, QImage::Format_RGB32);
    return view.copy();
}

TAboutFrm::TAboutFrm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("About..."));
    look::PrepareWindow(this);

    // Made in the layout's order, which is also the order they stack in.
    Shape1 = new TShape(this, TShape::Kind::Frame, look::Gold(), 3);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, look::kWindowWidth, look::kWindowHeight);

    Label3 = look::MakeLabel(this, "Label3", QStringLiteral("R"), 296, 12, look::TitleFont(64));
    Label2 = look::MakeLabel(this, "Label2", QStringLiteral("a v e l m o o"), 60, 12,
                             look::TitleFont(37));
    Label1 = look::MakeLabel(this, "Label1", QStringLiteral("R"), 12, 12, look::TitleFont(64));
    look::SpaceTitle(Label1, Label2, 233, Label3);

    Shape4 = new TShape(this, TShape::Kind::Filled, look::Gold());
    Shape4->setObjectName(QStringLiteral("Shape4"));
    Shape4->setGeometry(60, 56, 233, 2);

    Label4 = look::MakeLabel(this, "Label4", QStringLiteral("Screen saver"), 112, 64,
                             look::TitleFont(21, true));
    const QFont windowFont = look::WindowFont();
    Label5 = look::MakeLabel(this, "Label5", QStringLiteral("Created by"), 140, 108, windowFont);
    Label6 = look::MakeLabel(this, "Label6", FromView(about_settings::kAuthorName), 132, 124,
                             windowFont);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(8, 208);
    Image1->setPixmap(QPixmap::fromImage(LogoImage()));
    Image1->setScaledContents(false);
    Image1->adjustSize();  // the picture's own size, drawn unscaled

    Hyperlink1 = MakeLink("Hyperlink1", QStringLiteral("Visit the Ravelmoor Castle website"),
                          FromView(about_settings::kWebsiteUrl), 84, 148);
    Hyperlink2 = MakeLink("Hyperlink2", QStringLiteral("E-mail me"),
                          FromView(about_settings::kEmailUrl), 144, 176);

    OkBtn = new QPushButton(QStringLiteral("&Ok"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setGeometry(264, 222, 75, 25);
    OkBtn->setAutoDefault(false);
    OkBtn->setDefault(false);
    look::StyleButton(OkBtn);
    // The button's modal result closes the dialog; it has no handler.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    OkBtn->setFocus();
}

TAboutFrm::~TAboutFrm() = default;

qt::HyperlinkLabel* TAboutFrm::MakeLink(const char* name, const QString& caption, const QString& url,
                                int left, int top) {
    auto* link = new qt::HyperlinkLabel(this);
    link->setObjectName(QString::fromLatin1(name));
    QFont font = look::WindowFont();
    font.setUnderline(true);
    link->setFont(font);
    link->SetFontColour(look::Gold());
    link->SetHyperlinkColour(look::ToColourRef(look::Yellow()));
    link->SetHyperlinkStyle(FontStyle::Underline);
    link->setCursor(Qt::PointingHandCursor);
    link->move(left, top);
    link->SetCaption(caption);
    link->SetUrl(url);
    return link;
}

void TAboutFrm::setVisible(bool visible) {
    if (visible) look::CentreOnScreen(this);
    QDialog::setVisible(visible);
    // A window the user just opened takes the keyboard, with or without a
    // window manager to hand it over.
    if (visible) activateWindow();
}

void TAboutFrm::keyPressEvent(QKeyEvent* event) {
    // OK is also the cancel button: Escape presses it, and the dialog ends
    // with OK's result rather than a rejection.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OkBtn->click();
        return;
    }
    if (look::PressFocusedButton(this, event)) return;
    QDialog::keyPressEvent(event);
}

}  // namespace ravelmoor
