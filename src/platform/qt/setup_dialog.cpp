#include "platform/qt/setup_dialog.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <exception>

#include "dialogs/dialog_layout.h"
#include "platform/qt/about_dialog.h"
#include "platform/qt/dialog_look.h"
#include "settings/settings_error.h"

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
    speedBar_->setValue(SetupControls{}.speedPosition);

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

SetupControls SetupDialog::ReadControls() const {
    SetupControls controls;
    controls.musicFileText = ToNativePath(musicFileText_->text());
    controls.playMusicTicked = playMusicCheck_->isChecked();
    controls.playMusicEnabled = playMusicCheck_->isEnabled();
    controls.speedPosition = speedBar_->value();
    return controls;
}

void SetupDialog::ShowControls(const SetupControls& controls) {
    musicFileText_->setText(FromNativePath(controls.musicFileText));
    playMusicCheck_->setChecked(controls.playMusicTicked);
    playMusicCheck_->setEnabled(controls.playMusicEnabled);
    speedBar_->setValue(controls.speedPosition);
}

template <typename Handler>
void SetupDialog::RunHandler(Handler&& handler) {
    SetupControls controls = ReadControls();
    try {
        handler(controls);
    } catch (const SettingsWriteInterrupted&) {
        // The quit signal that cut the write short closes the window next;
        // a box now would only flash.
        ShowControls(controls);
        return;
    } catch (const std::exception& error) {
        ShowControls(controls);
        look::ShowHandlerError(this, error);
        return;
    }
    ShowControls(controls);
}

void SetupDialog::Load() {
    SetupControls controls = ReadControls();
    logic_.Load(controls);
    ShowControls(controls);
}

void SetupDialog::ChooseMusicFile() {
    RunHandler([this](SetupControls& c) { logic_.ChooseMusicFile(c, picker_); });
}

void SetupDialog::Clear() {
    RunHandler([this](SetupControls& c) { logic_.Clear(c); });
}

void SetupDialog::Accept() {
    RunHandler([this](SetupControls& c) { logic_.Accept(c); });
}

void SetupDialog::Cancel() {
    RunHandler([this](SetupControls&) { logic_.Cancel(); });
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
    // Closed by whatever means, the window lets its settings file go.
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
