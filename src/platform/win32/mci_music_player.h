#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "saver/music_player.h"

namespace ravelmoor::win32 {

// Background music through the Media Control Interface. The system chooses
// the device from the file's extension (MIDI files go to the sequencer, WAV
// files to the wave device). Open and close wait for the device; play asks
// for a notification to the player's own hidden window and returns at once.
class MciMusicPlayer : public MusicPlayer {
public:
    MciMusicPlayer();
    ~MciMusicPlayer() override;
    MciMusicPlayer(const MciMusicPlayer&) = delete;
    MciMusicPlayer& operator=(const MciMusicPlayer&) = delete;

    void Open() override;
    void Play() override;
    MusicMode Mode() noexcept override;

    // The open device, 0 when none is open.
    MCIDEVICEID Device() const { return device_; }
    // How many end-of-play notifications the hidden window has received.
    int NotificationsReceived() const { return notifications_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Close() noexcept;
    DWORD_PTR StatusItem(DWORD item);

    HWND window_ = nullptr;
    MCIDEVICEID device_ = 0;
    int notifications_ = 0;
};

// The text that goes with an MCI error code: the system's own, or
// "Unknown error code" when it has none.
std::string MciErrorText(MCIERROR code);

// The player's mode for an MCI mode value (MCI_MODE_NOT_READY is 524, the
// first of seven); values outside that range count as not ready.
MusicMode MusicModeFromMci(DWORD_PTR mciMode);

}  // namespace ravelmoor::win32
