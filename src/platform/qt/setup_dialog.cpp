#include "platform/qt/setup_dialog.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <exception>

#include "dialogs/dialog_layout.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/dialog_look.h"

namespace ravelmoor::qt {
namespace {

namespace look = dialog_look;
using Role = dialog_layout::ControlRole;

QString FromNativePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToNativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

SetupDialog::SetupDialog(const std::filesystem::path& settingsPath, FolderExists folderExists)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      logic_(
          settingsPath, [this] { close(); }, std::move(folderExists)) {
    setObjectName(QStringLiteral("setupDialog"));
    const dialog_layout::DialogLayout& layout = dialog_layout::SetupLayout();
    look::PrepareWindow(this, layout);
    look::BuildControls(this, layout);
    selectMusicButton_ = look::Find<QToolButton>(this, Role::SelectMusicButton);
    cancelButton_ = look::Find<QPushButton>(this, Role::CancelButton);
    okButton_ = look::Find<QPushButton>(this, Role::OkButton);
    musicFileText_ = look::Find<StaticText>(this, Role::MusicFileText);
    playMusicCheck_ = look::Find<QCheckBox>(this, Role::PlayMusicCheck);
    clearButton_ = look::Find<QPushButton>(this, Role::ClearButton);
    speedBar_ = look::Find<TrackBar>(this, Role::SpeedBar);
    aboutButton_ = look::Find<QPushButton>(this, Role::AboutButton);

    speedBar_->setRange(kSpeedBarMin, kSpeedBarMax);
    speedBar_->setSingleStep(1);
    speedBar_->setPageStep(2);
    speedBar_->setValue(SetupValues{}.speedPosition);

    connect(selectMusicButton_, &QToolButton::clicked, this, [this] { ChooseMusicFile(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { Clear(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(aboutButton_, &QPushButton::clicked, this, [this] { ShowAbout(); });

    picker_ = [this](const std::string& initialFolder) -> std::optional<std::string> {
        if (!openDialog_) openDialog_ = std::make_unique<MusicOpenDialog>(this);
        const std::optional<QString> chosen = openDialog_->Run(FromNativePath(initialFolder));
        if (!chosen) return std::nullopt;
        return ToNativePath(*chosen);
    };
    Load();
}

SetupDialog::~SetupDialog() = default;

SetupValues SetupDialog::ReadValues() const {
    SetupValues values;
    values.musicFileText = ToNativePath(musicFileText_->text());
    values.playMusicTicked = playMusicCheck_->isChecked();
    values.playMusicEnabled = playMusicCheck_->isEnabled();
    values.speedPosition = speedBar_->value();
    return values;
}

void SetupDialog::ShowValues(const SetupValues& values) {
    musicFileText_->setText(FromNativePath(values.musicFileText));
    playMusicCheck_->setChecked(values.playMusicTicked);
    playMusicCheck_->setEnabled(values.playMusicEnabled);
    speedBar_->setValue(values.speedPosition);
}

void SetupDialog::ReportError(const std::exception& error) { look::ShowHandlerError(this, error); }

void SetupDialog::Load() {
    SetupValues values = ReadValues();
    logic_.Load(values);
    ShowValues(values);
}

void SetupDialog::ChooseMusicFile() {
    RunSetupHandler(*this, [this](SetupValues& v) { logic_.ChooseMusicFile(v, picker_); });
}

void SetupDialog::Clear() {
    RunSetupHandler(*this, [this](SetupValues& v) { logic_.Clear(v); });
}

void SetupDialog::Accept() {
    RunSetupHandler(*this, [this](SetupValues& v) { logic_.Accept(v); });
}

void SetupDialog::Cancel() {
    RunSetupHandler(*this, [this](SetupValues&) { logic_.Cancel(); });
}

void SetupDialog::ShowAbout() {
    try {
        // A fresh dialog on every click, gone when its modal run ends.
        AboutDialog about(this);
        about.exec();
    } catch (const std::exception& error) {
        look::ShowHandlerError(this, error);
    }
    // The set-up window takes the keyboard again, as it does when a Windows
    // modal run ends; without a window manager nothing else would give it.
    if (isVisible()) activateWindow();
}

void SetupDialog::setVisible(bool visible) {
    if (visible) look::CentreOnScreen(this);
    QWidget::setVisible(visible);
    // A window the user just opened takes the keyboard, with or without a
    // window manager to hand it over.
    if (visible) activateWindow();
}

void SetupDialog::closeEvent(QCloseEvent* event) {
    // Closed by whatever means, the window lets its settings file go, and
    // a handler still under way leaves the controls as they were.
    closed_ = true;
    logic_.Close();
    event->accept();
}

void SetupDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelButton_->click();
        return;
    }
    if (look::PressFocusedButton(this, event)) return;
    QWidget::keyPressEvent(event);
}

}  // namespace ravelmoor::qt
