#pragma once

#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/qt/qt_text_canvas.h"
#include "saver/saver_session.h"

namespace ravelmoor {

class MusicPlayer;

// The show's full-screen window on Qt: black, frameless, pointer hidden. It
// draws each frame into a core surface, presents only what changed, paces
// itself to the screen's refresh rate and closes on any key or on a real
// mouse movement.
class SaverWindow : public QWindow {
    Q_OBJECT

public:
    SaverWindow(const std::filesystem::path& settingsPath, ShowContent& content,
                MusicPlayer* music, PlacementRandom& random);
    ~SaverWindow() override;

    // Shows the window over the whole primary screen.
    void ShowFullScreen();

    // What the window does when it goes: the running flag is written false
    // and the pointer comes back. Throws SettingsWriteError.
    void Finish();

    SaverSession& Session() { return *session_; }
    qint64 TicksRun() const { return ticks_; }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Tick();
    void ScheduleNextTick();
    void Present();
    void MakeSurface(QSize size);
    bool CanDraw() const;

    std::unique_ptr<SaverSession> session_;
    QBackingStore backingStore_;
    Surface surface_;
    QImage surfaceImage_;
    QtTextCanvas canvas_;
    std::vector<PixelRect> shownLastFrame_;
    bool repaintAll_ = true;
    bool pointerHidden_ = false;
    bool finished_ = false;

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 frameNanoseconds_ = 16'666'667;
    qint64 nextTickAt_ = 0;
    qint64 ticks_ = 0;
};

}  // namespace ravelmoor
