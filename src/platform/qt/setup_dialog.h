#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "dialogs/setup_handler.h"
#include "dialogs/setup_logic.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/setup_music_dialog.h"

namespace ravelmoor::qt {

// The set-up dialog on Qt: a frameless black window, built from the layout
// table in src/dialogs/dialog_layout.cpp, in which the user sets the show
// speed and the music file. The widgets only carry what the user sees;
// what is read, written, ticked and enabled is SetupLogic's.
//
// It is made hidden with its controls filled from the settings file, and
// shown centred on the screen. Escape presses Cancel, Enter the focused
// button; closing it by any means releases the settings file, and since it
// is then the last window shown, the application ends.
class SetupDialog : public QWidget, public SetupWindow {
    Q_OBJECT

public:
    explicit SetupDialog(const std::filesystem::path& settingsPath,
                         FolderExists folderExists = FolderExistsOnDisk);
    ~SetupDialog() override;

    // Puts another music picker in place of the file-open dialog.
    void SetMusicPicker(MusicPicker picker) { picker_ = std::move(picker); }

    const SetupLogic& Logic() const { return logic_; }

    // The controls the user works; each is named for its role in the table.
    QToolButton* SelectMusicButton() const { return selectMusicButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* OkButton() const { return okButton_; }
    StaticText* MusicFileText() const { return musicFileText_; }
    QCheckBox* PlayMusicCheck() const { return playMusicCheck_; }
    QPushButton* ClearButton() const { return clearButton_; }
    TrackBar* SpeedBar() const { return speedBar_; }
    QPushButton* AboutButton() const { return aboutButton_; }

    // The handlers, each bound to its control; public so that a test or a
    // caller can run one as the control would.
    void Load();
    void ChooseMusicFile();
    void Clear();
    void Accept();
    void Cancel();
    void ShowAbout();

    void setVisible(bool visible) override;

    // What the handlers work on: the values the controls show.
    SetupValues ReadValues() const override;
    void ShowValues(const SetupValues& values) override;
    bool Closed() const override { return closed_; }
    void ReportError(const std::exception& error) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* selectMusicButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    StaticText* musicFileText_ = nullptr;
    QCheckBox* playMusicCheck_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    TrackBar* speedBar_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    std::unique_ptr<MusicOpenDialog> openDialog_;

    SetupLogic logic_;
    MusicPicker picker_;
    bool closed_ = false;
};

}  // namespace ravelmoor::qt
