#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "dialogs/setup_logic.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/setup_music_dialog.h"

namespace ravelmoor {

// The set-up dialog on Qt: a frameless black window in which the user sets
// the show speed and the music file. The widgets only carry what the user
// sees; what is read, written, ticked and enabled is SetupLogic's.
//
// It is made hidden with its controls filled from the settings file, and
// shown centred on the screen. Escape presses Cancel, Enter the focused
// button; closing it by any means releases the settings file, and since it
// is then the last window shown, the application ends.
class TSetupFrm : public QWidget {
    Q_OBJECT

public:
    explicit TSetupFrm(const std::filesystem::path& settingsPath,
                       FolderExists folderExists = FolderExistsOnDisk);
    ~TSetupFrm() override;

    // Puts another music picker in place of the file-open dialog.
    void SetMusicPicker(MusicPicker picker) { picker_ = std::move(picker); }

    const SetupLogic& Logic() const { return logic_; }

    // The controls, in the order of the window's layout.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    TShape* Shape1 = nullptr;
    QToolButton* SelectMusicBtn = nullptr;
    std::unique_ptr<MusicOpenDialog> OpenDialog;
    TStaticText* MusicFileTxt = nullptr;
    QCheckBox* PlayMusicChk = nullptr;
    QPushButton* ClearBtn = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    TShape* Shape2 = nullptr;
    TShape* Shape3 = nullptr;
    TShape* Shape4 = nullptr;
    TTrackBar* SpeedBar = nullptr;
    QPushButton* AboutBtn = nullptr;

    // The handlers, each bound to its control; public so that a test or a
    // caller can run one as the control would.
    void FormCreate();
    void SelectMusicBtnClick();
    void ClearBtnClick();
    void OkBtnClick();
    void CancelBtnClick();
    void AboutBtnClick();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void FormClose();

    SetupControls ReadControls() const;
    void ShowControls(const SetupControls& controls);

    // Runs one handler over the controls: they are read before it and shown
    // again after it, also when it ends early with an error, which is then
    // reported in an error box.
    template <typename Handler>
    void RunHandler(Handler&& handler);

    SetupLogic logic_;
    MusicPicker picker_;
    bool closed_ = false;
};

}  // namespace ravelmoor
