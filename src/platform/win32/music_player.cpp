#include "platform/win32/music_player.h"

#include "platform/win32/wide_text.h"

namespace ravelmoor::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"RavelmoorMusicPlayer";

void ThrowIfFailed(MCIERROR code) {
    if (code != 0) throw MusicError(MciErrorText(code));
}

ATOM RegisterPlayerClass(WNDPROC procedure) {
    static const ATOM atom = [procedure] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

// Only a file on a disk is music: a pipe or a device named as the music file
// could hold the device's open until something writes to it. A name that
// does not open at all is left to the MCI, which says why in its own words.
void RefuseAnythingButAFile(const std::wstring& fileName) {
    const HANDLE file = CreateFileW(fileName.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    if (type != FILE_TYPE_DISK) throw MusicError("Not a file on a disk: " + Utf8FromWide(fileName));
}

// The file's 8.3 alias, plain ASCII; empty where the volume keeps none.
std::wstring ShortName(const std::wstring& fileName) {
    const DWORD needed = GetShortPathNameW(fileName.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring name(needed, L'\0');
    const DWORD length = GetShortPathNameW(fileName.c_str(), name.data(), needed);
    if (length == 0 || length >= needed) return {};
    name.resize(length);
    return name;
}

}  // namespace

std::string MciErrorText(MCIERROR code) {
    wchar_t text[MAXERRORLENGTH] = {};
    if (mciGetErrorStringW(code, text, MAXERRORLENGTH) && text[0] != L'\0') {
        return Utf8FromWide(text);
    }
    return "Unknown error code";
}

MciMode MciModeFrom(DWORD_PTR mciMode) {
    if (mciMode < MCI_MODE_NOT_READY || mciMode > MCI_MODE_OPEN) return MciMode::NotReady;
    return static_cast<MciMode>(mciMode - MCI_MODE_NOT_READY);
}

MciMusicPlayer::MciMusicPlayer() {
    // A message-only window of the player's own takes the end-of-play
    // notifications, so they never reach the saver window.
    if (RegisterPlayerClass(&MciMusicPlayer::WindowProc)) {
        window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

MciMusicPlayer::~MciMusicPlayer() {
    Close();
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK MciMusicPlayer::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == MM_MCINOTIFY) {
        // Nothing reads the notification but the count: the music check
        // asks the device for its mode every frame instead.
        auto* self = reinterpret_cast<MciMusicPlayer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self) ++self->notifications_;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MciMusicPlayer::Close() noexcept {
    if (device_ == 0) return;
    MCI_GENERIC_PARMS close{};
    // Closing ends playback; waiting makes sure it has ended on return.
    mciSendCommandW(device_, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    device_ = 0;
}

void MciMusicPlayer::Open(const std::string& fileName) {
    Close();
    // The name as the settings hold it, UTF-8 or, from an older file, the
    // system's code page.
    const std::wstring name = WideFromUtf8(fileName);
    RefuseAnythingButAFile(name);
    MCIERROR error = OpenElement(name);
    if (error != 0) {
        // An MCI driver may pass the name on through the ANSI code page,
        // where letters outside it are lost (Wine's wave and MIDI drivers
        // do). The file's short name, where the volume keeps one, gets
        // through any code page.
        const std::wstring shortName = ShortName(name);
        if (!shortName.empty() && shortName != name && OpenElement(shortName) == 0) error = 0;
    }
    ThrowIfFailed(error);
}

MCIERROR MciMusicPlayer::OpenElement(const std::wstring& fileName) {
    MCI_OPEN_PARMSW open{};
    open.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    open.lpstrElementName = fileName.c_str();
    // No device type: the system picks it from the file's extension.
    const MCIERROR error = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT,
                                           reinterpret_cast<DWORD_PTR>(&open));
    if (error == 0) device_ = open.wDeviceID;
    return error;
}

DWORD_PTR MciMusicPlayer::StatusItem(DWORD item) {
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    ThrowIfFailed(mciSendCommandW(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&status)));
    return status.dwReturn;
}

void MciMusicPlayer::Play() {
    if (device_ == 0) throw MusicError("No MCI device open");
    // A medium that has played to its end starts again from its beginning.
    if (StatusItem(MCI_STATUS_POSITION) == StatusItem(MCI_STATUS_LENGTH)) {
        MCI_SEEK_PARMS seek{};
        ThrowIfFailed(mciSendCommandW(device_, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT,
                                      reinterpret_cast<DWORD_PTR>(&seek)));
    }
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    // A refusal stays here: the next frame's check tries again while the
    // device reports stopped.
    mciSendCommandW(device_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
}

MciMode MciMusicPlayer::Mode() noexcept {
    if (device_ == 0) return MciMode::NotReady;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_MODE;
    if (mciSendCommandW(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&status)) != 0) {
        return MciMode::NotReady;
    }
    return MciModeFrom(status.dwReturn);
}

}  // namespace ravelmoor::win32
