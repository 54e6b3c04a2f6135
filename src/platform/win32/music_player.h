#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The multimedia calls need the types windows.h declares.
#include <mmsystem.h>

#include <string>

#include "saver/music_player.h"

namespace ravelmoor::win32 {

// Background music through the Media Control Interface. The system chooses
// the device from the file's extension (MIDI files go to the sequencer, WAV
// files to the wave device). Open and close wait for the device; play asks
// for a notification to the player's own hidden window and returns at once.
// The device's modes as MCI reports them.
enum class MciMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

class MciMusicPlayer : public MusicPlayer {
public:
    MciMusicPlayer();
    ~MciMusicPlayer() override;
    MciMusicPlayer(const MciMusicPlayer&) = delete;
    MciMusicPlayer& operator=(const MciMusicPlayer&) = delete;

    // `fileName` is the settings' text: UTF-8, or from an older settings
    // file the system's code page.
    void Open(const std::string& fileName) override;
    void Play() override;
    bool Stopped() noexcept override { return Mode() == MciMode::Stopped; }
    void Close() noexcept override;

    // The device's mode; NotReady when no device is open or it cannot say.
    MciMode Mode() noexcept;

    // The open device, 0 when none is open.
    MCIDEVICEID Device() const { return device_; }
    // How many end-of-play notifications the hidden window has received.
    int NotificationsReceived() const { return notifications_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    DWORD_PTR StatusItem(DWORD item);
    // Opens the file as the device; 0 when it opened.
    MCIERROR OpenElement(const std::wstring& fileName);

    HWND window_ = nullptr;
    MCIDEVICEID device_ = 0;
    int notifications_ = 0;
};

// The text that goes with an MCI error code: the system's own, or
// "Unknown error code" when it has none.
std::string MciErrorText(MCIERROR code);

// The mode for an MCI mode value (MCI_MODE_NOT_READY is 524, the first of
// seven); values outside that range count as not ready.
MciMode MciModeFrom(DWORD_PTR mciMode);

}  // namespace ravelmoor::win32
