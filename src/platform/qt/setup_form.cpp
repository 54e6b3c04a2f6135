#include "platform/qt/setup_form.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPalette>
#include <exception>

#include "platform/qt/about_form.h"
#include "platform/qt/dialog_look.h"

namespace ravelmoor {
namespace {

namespace look = dialog_look;

QString FromNativePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 75, 25);
    // No button of the window is the default: Enter presses whichever
    // button has the focus, and nothing when another control has it.
    button->setAutoDefault(false);
    button->setDefault(false);
    look::StyleButton(button);
    return button;
}

TShape* MakeRule(QWidget* parent, const char* name, int left, int top, int width) {
    auto* rule = new TShape(parent, TShape::Kind::Filled, look::Gold());
    rule->setObjectName(QString::fromLatin1(name));
    rule->setGeometry(left, top, width, 2);
    return rule;
}

}  // namespace

TSetupFrm::TSetupFrm(const std::filesystem::path& settingsPath, FolderExists folderExists)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      logic_(
          settingsPath, [this] { close(); }, std::move(folderExists)) {
    setObjectName(QStringLiteral("SetupFrm"));
    setWindowTitle(QString());
    look::PrepareWindow(this);
    CreateControls();
    picker_ = [this](const std::string& initialFolder) -> std::optional<std::string> {
        if (!OpenDialog) OpenDialog = std::make_unique<MusicOpenDialog>(this);
        const std::optional<QString> chosen = OpenDialog->Run(FromNativePath(initialFolder));
        if (!chosen) return std::nullopt;
        return ToNativePath(*chosen);
    };
    FormCreate();
}

TSetupFrm::~TSetupFrm() = default;

void TSetupFrm::CreateControls() {
    // Made in the layout's order, which is also the order they stack in:
    // the frame lies beneath everything.
    Shape1 = new TShape(this, TShape::Kind::Frame, look::Gold(), 3);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, look::kWindowWidth, look::kWindowHeight);

    Label1 = look::MakeLabel(this, "Label1", QStringLiteral("R"), 12, 12, look::TitleFont(64));
    Label2 = look::MakeLabel(this, "Label2", QStringLiteral("a v e l m o o"), 60, 12,
                             look::TitleFont(37));
    Label3 = look::MakeLabel(this, "Label3", QStringLiteral("R"), 296, 12, look::TitleFont(64));
    look::SpaceTitle(Label1, Label2, 233, Label3);
    Label4 = look::MakeLabel(this, "Label4", QStringLiteral("Screen saver set-up"), 92, 64,
                             look::TitleFont(21, true));

    SelectMusicBtn = new QToolButton(this);
    SelectMusicBtn->setObjectName(QStringLiteral("SelectMusicBtn"));
    SelectMusicBtn->setText(QStringLiteral("..."));
    SelectMusicBtn->setGeometry(312, 116, 19, 18);
    SelectMusicBtn->setFont(look::SystemFont());
    SelectMusicBtn->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
    SelectMusicBtn->setToolTip(QStringLiteral("Select music"));
    look::StyleButton(SelectMusicBtn);

    const QFont windowFont = look::WindowFont();
    Label5 = look::MakeLabel(this, "Label5", QStringLiteral("Speed"), 140, 176, windowFont);
    Label6 = look::MakeLabel(this, "Label6", QStringLiteral("Slow"), 12, 176, windowFont);
    Label7 = look::MakeLabel(this, "Label7", QStringLiteral("Fast"), 308, 176, windowFont);

    Shape2 = MakeRule(this, "Shape2", 12, 164, 321);
    Shape3 = MakeRule(this, "Shape3", 12, 216, 321);
    Shape4 = MakeRule(this, "Shape4", 60, 56, 233);

    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("&Cancel"), 260, 223);
    OkBtn = MakeButton(this, "OkBtn", QStringLiteral("&Ok"), 100, 223);

    MusicFileTxt = new TStaticText(this);
    MusicFileTxt->setObjectName(QStringLiteral("MusicFileTxt"));
    MusicFileTxt->setGeometry(12, 116, 301, 17);

    PlayMusicChk = new QCheckBox(QStringLiteral("Play &music"), this);
    PlayMusicChk->setObjectName(QStringLiteral("PlayMusicChk"));
    PlayMusicChk->setGeometry(12, 99, 97, 15);
    PlayMusicChk->setStyle(look::DialogStyle());
    {
        // A white box with a black tick beside the gold caption, as on
        // Windows; greyed when there is no music file to play.
        QPalette p = PlayMusicChk->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Base, Qt::white);
            p.setColor(group, QPalette::Text, Qt::black);
        }
        p.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
        PlayMusicChk->setPalette(p);
    }

    ClearBtn = MakeButton(this, "ClearBtn", QStringLiteral("C&lear"), 256, 135);

    SpeedBar = new TTrackBar(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setGeometry(12, 192, 317, 21);
    SpeedBar->setRange(kSpeedBarMin, kSpeedBarMax);
    SpeedBar->setSingleStep(1);
    SpeedBar->setPageStep(2);
    SpeedBar->setValue(SetupControls{}.speedPosition);

    AboutBtn = MakeButton(this, "AboutBtn", QStringLiteral("&About..."), 180, 224);

    setTabOrder(CancelBtn, OkBtn);
    setTabOrder(OkBtn, PlayMusicChk);
    setTabOrder(PlayMusicChk, ClearBtn);
    setTabOrder(ClearBtn, SpeedBar);
    setTabOrder(SpeedBar, AboutBtn);
    CancelBtn->setFocus();

    connect(SelectMusicBtn, &QToolButton::clicked, this, [this] { SelectMusicBtnClick(); });
    connect(ClearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(AboutBtn, &QPushButton::clicked, this, [this] { AboutBtnClick(); });
}

SetupControls TSetupFrm::ReadControls() const {
    SetupControls controls;
    controls.musicFileText = ToNativePath(MusicFileTxt->text());
    controls.playMusicTicked = PlayMusicChk->isChecked();
    controls.playMusicEnabled = PlayMusicChk->isEnabled();
    controls.speedPosition = SpeedBar->value();
    return controls;
}

void TSetupFrm::ShowControls(const SetupControls& controls) {
    MusicFileTxt->setText(FromNativePath(controls.musicFileText));
    PlayMusicChk->setChecked(controls.playMusicTicked);
    PlayMusicChk->setEnabled(controls.playMusicEnabled);
    SpeedBar->setValue(controls.speedPosition);
}

template <typename Handler>
void TSetupFrm::RunHandler(Handler&& handler) {
    SetupControls controls = ReadControls();
    try {
        handler(controls);
    } catch (const std::exception& error) {
        ShowControls(controls);
        look::ShowHandlerError(this, error);
        return;
    }
    ShowControls(controls);
}

void TSetupFrm::FormCreate() {
    SetupControls controls = ReadControls();
    logic_.Load(controls);
    ShowControls(controls);
}

void TSetupFrm::SelectMusicBtnClick() {
    RunHandler([this](SetupControls& c) { logic_.ChooseMusicFile(c, picker_); });
}

void TSetupFrm::ClearBtnClick() {
    RunHandler([this](SetupControls& c) { logic_.Clear(c); });
}

void TSetupFrm::OkBtnClick() {
    RunHandler([this](SetupControls& c) { logic_.Accept(c); });
}

void TSetupFrm::CancelBtnClick() {
    RunHandler([this](SetupControls&) { logic_.Cancel(); });
}

void TSetupFrm::AboutBtnClick() {
    try {
        // A fresh dialog on every click, gone when its modal run ends.
        TAboutFrm about(this);
        about.exec();
    } catch (const std::exception& error) {
        look::ShowHandlerError(this, error);
    }
    // The set-up window takes the keyboard again, as it does when a Windows
    // modal run ends; without a window manager nothing else would give it.
    if (isVisible()) activateWindow();
}

void TSetupFrm::FormClose() {
    if (closed_) return;
    closed_ = true;
    logic_.Close();
}

void TSetupFrm::setVisible(bool visible) {
    if (visible) look::CentreOnScreen(this);
    QWidget::setVisible(visible);
    // A window the user just opened takes the keyboard, with or without a
    // window manager to hand it over.
    if (visible) activateWindow();
}

void TSetupFrm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TSetupFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelBtn->click();
        return;
    }
    if (look::PressFocusedButton(this, event)) return;
    QWidget::keyPressEvent(event);
}

}  // namespace ravelmoor
