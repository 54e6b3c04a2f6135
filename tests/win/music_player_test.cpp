#include "platform/win32/music_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::MciMusicPlayer;

void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A short mono 16-bit WAV file with a tone in it.
void WriteWav(const std::filesystem::path& path, int milliseconds) {
    constexpr std::uint32_t kRate = 22050;
    const std::uint32_t samples = kRate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::vector<char> f;
    f.insert(f.end(), {'R', 'I', 'F', 'F'});
    PutLittleEndian(f, 36 + samples * 2, 4);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(f, 16, 4);
    PutLittleEndian(f, 1, 2);  // PCM
    PutLittleEndian(f, 1, 2);  // mono
    PutLittleEndian(f, kRate, 4);
    PutLittleEndian(f, kRate * 2, 4);
    PutLittleEndian(f, 2, 2);
    PutLittleEndian(f, 16, 2);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(f, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate);
        PutLittleEndian(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 8000)), 2);
    }
    std::ofstream(path, std::ios::binary).write(f.data(), static_cast<std::streamsize>(f.size()));
}

// A standard MIDI file of one track: one note, a quarter long.
void WriteMidi(const std::filesystem::path& path) {
    const unsigned char bytes[] = {
        'M',  'T',  'h',  'd',  0, 0, 0, 6,  0, 0, 0, 1, 0, 96,  //
        'M',  'T',  'r',  'k',  0, 0, 0, 12,                     //
        0x00, 0x90, 0x3C, 0x40,                                  // note on
        0x60, 0x80, 0x3C, 0x40,                                  // note off a quarter later
        0x00, 0xFF, 0x2F, 0x00,                                  // end of track
    };
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Lets window messages through (the player's notifications come as
// messages) until the condition holds or far too long has passed.
bool PumpUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (condition()) return true;
        Sleep(5);
    }
    return condition();
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const MusicError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(MciMusicPlayer, WithoutADeviceIsNotReadyAndRefusesToPlay) {
    MciMusicPlayer player;
    EXPECT_EQ(player.Device(), 0u);
    EXPECT_EQ(player.Mode(), win32::MciMode::NotReady);
    EXPECT_FALSE(player.Stopped());
    EXPECT_EQ(ErrorOf([&] { player.Play(); }), "No MCI device open");
}

TEST(MciMusicPlayer, AMissingFileFailsToOpenWithTheSystemsText) {
    TempFolder dir;
    MciMusicPlayer player;
    const std::string error = ErrorOf([&] { player.Open((dir.path() / "missing.wav").string()); });
    EXPECT_NE(error, "<no error>");
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error, "Unknown error code") << "the MCI has a text for a missing file";
    EXPECT_EQ(player.Device(), 0u);
    EXPECT_EQ(player.Mode(), win32::MciMode::NotReady);
    EXPECT_EQ(ErrorOf([&] { player.Play(); }), "No MCI device open");
}

TEST(MciMusicPlayer, AnUnknownExtensionFailsToOpen) {
    TempFolder dir;
    const auto path = dir.path() / "tune.xyz";
    WriteWav(path, 100);
    MciMusicPlayer player;
    EXPECT_NE(ErrorOf([&] { player.Open(path.string()); }), "<no error>");
    EXPECT_EQ(player.Mode(), win32::MciMode::NotReady);
}

// A named pipe is no music file: the open is refused at once instead of
// waiting for a writer.
TEST(MciMusicPlayer, APipeNamedAsTheMusicFileIsRefused) {
    const char* name = "\\\\.\\pipe\\ravelmoor-music-test.wav";
    const HANDLE pipe =
        CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    MciMusicPlayer player;
    EXPECT_EQ(ErrorOf([&] { player.Open(name); }), std::string("Not a file on a disk: ") + name);
    EXPECT_EQ(player.Device(), 0u);
    CloseHandle(pipe);
}

TEST(MciMusicPlayer, ErrorTextsComeFromTheSystemOrSayUnknown) {
    EXPECT_EQ(win32::MciErrorText(MCIERR_FILE_NOT_FOUND).empty(), false);
    EXPECT_NE(win32::MciErrorText(MCIERR_FILE_NOT_FOUND), "Unknown error code");
    EXPECT_EQ(win32::MciErrorText(0xFFFF), "Unknown error code");
}

TEST(MciMusicPlayer, ModesFollowTheMciValues) {
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_NOT_READY), win32::MciMode::NotReady);
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_STOP), win32::MciMode::Stopped);
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_PLAY), win32::MciMode::Playing);
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_RECORD), win32::MciMode::Recording);
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_SEEK), win32::MciMode::Seeking);
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_PAUSE), win32::MciMode::Paused);
    EXPECT_EQ(win32::MciModeFrom(MCI_MODE_OPEN), win32::MciMode::Open);
    EXPECT_EQ(win32::MciModeFrom(0), win32::MciMode::NotReady);
    EXPECT_EQ(win32::MciModeFrom(531), win32::MciMode::NotReady);
}

TEST(MciMusicPlayer, AWavPlaysToItsEndAndPlayStartsItAgainFromTheBeginning) {
    TempFolder dir;
    const auto path = dir.path() / "tune.wav";
    WriteWav(path, 300);
    MciMusicPlayer player;
    ASSERT_NO_THROW(player.Open(path.string()));
    EXPECT_NE(player.Device(), 0u);
    EXPECT_EQ(player.Mode(), win32::MciMode::Stopped);
    EXPECT_TRUE(player.Stopped());

    player.Play();
    // Play returns at once; the wave device then plays on its own.
    EXPECT_TRUE(PumpUntil([&] { return player.Mode() == win32::MciMode::Playing; }));
    ASSERT_TRUE(PumpUntil([&] { return player.Mode() == win32::MciMode::Stopped; }))
        << "a 300 ms file never ended";
    EXPECT_TRUE(PumpUntil([&] { return player.NotificationsReceived() >= 1; }))
        << "the end of play was not notified to the player's window";

    // At its end, play rewinds: the music starts again instead of ending at once.
    player.Play();
    EXPECT_TRUE(PumpUntil([&] { return player.Mode() == win32::MciMode::Playing; }));
    EXPECT_TRUE(PumpUntil([&] { return player.Mode() == win32::MciMode::Stopped; }));
}

TEST(MciMusicPlayer, OpeningAgainClosesTheFirstDevice) {
    TempFolder dir;
    const auto path = dir.path() / "tune.wav";
    WriteWav(path, 200);
    MciMusicPlayer player;
    player.Open(path.string());
    const MCIDEVICEID first = player.Device();
    player.Open(path.string());
    EXPECT_NE(player.Device(), 0u);
    // The first device is gone: the MCI no longer knows it.
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_MODE;
    if (first != player.Device()) {
        EXPECT_NE(mciSendCommandA(first, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&status)),
                  0u);
    }
}

TEST(MciMusicPlayer, DestroyingThePlayerEndsTheMusic) {
    TempFolder dir;
    const auto path = dir.path() / "long.wav";
    WriteWav(path, 5000);
    MCIDEVICEID device = 0;
    {
        MciMusicPlayer player;
        player.Open(path.string());
        player.Play();
        ASSERT_TRUE(PumpUntil([&] { return player.Mode() == win32::MciMode::Playing; }));
        device = player.Device();
    }
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_MODE;
    EXPECT_NE(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                              reinterpret_cast<DWORD_PTR>(&status)),
              0u)
        << "the device is still open";
}

// A name outside the system's code page reaches the MCI whole, and an old
// settings file's name in the code page (é in 1252) is read in it.
TEST(MciMusicPlayer, AUnicodeOrAnOldAnsiNameOpensAndPlays) {
    TempFolder dir;
    const std::filesystem::path cyrillic = dir.path() / L"\u0418\u0432\u0430\u043d";
    std::filesystem::create_directories(cyrillic);
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string setting;  // the name as the settings file holds it
    };
    std::vector<Case> cases{
        {"UTF-8", cyrillic / L"\u041d\u043e\u0447\u044c.wav",
         win32::Utf8FromWide(cyrillic.native()) + "\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav"},
    };
    // An ANSI file can only hold names of its code page.
    if (GetACP() == 1252) {
        cases.push_back({"ANSI", dir.path() / L"\u00e9t\u00e9.wav",
                         win32::Utf8FromWide(dir.path().native()) + "\\\xE9t\xE9.wav"});
    }
    for (const Case& c : cases) {
        WriteWav(c.file, 200);
        MciMusicPlayer player;
        EXPECT_EQ(ErrorOf([&] { player.Open(c.setting); }), "<no error>") << c.what;
        ASSERT_NE(player.Device(), 0u) << c.what;
        player.Play();
        EXPECT_TRUE(PumpUntil([&] { return player.Mode() == win32::MciMode::Playing; })) << c.what;
    }
}

// What cannot play stays silent: the open fails, nothing is open, and the
// show's guard swallows the error.
TEST(MciMusicPlayer, WhatIsNoMusicFailsToOpen) {
    TempFolder dir;
    const auto folder = dir.path() / "tunes.wav";
    std::filesystem::create_directories(folder);
    const auto program = dir.path() / "tune.wav";
    std::filesystem::copy_file(L"C:\\windows\\system32\\notepad.exe", program);
    const auto corrupt = dir.path() / "broken.wav";
    testing::WriteWholeFile(corrupt, "RIFF\x10\0\0\0WAVEfmt nothing of a sound");
    for (const auto& path : {folder, program, corrupt}) {
        MciMusicPlayer player;
        EXPECT_NE(ErrorOf([&] { player.Open(win32::Utf8FromWide(path.native())); }), "<no error>")
            << path.filename();
        EXPECT_EQ(player.Device(), 0u) << path.filename();
        EXPECT_FALSE(player.Stopped()) << path.filename();
    }
}

// Wine's sequencer plays through a MIDI port, which needs a sound card;
// here MIDI files are only opened.
TEST(MciMusicPlayer, AMidiFileOpensOnTheSequencer) {
    TempFolder dir;
    for (const char* name : {"tune.mid", "tune.midi"}) {
        const auto path = dir.path() / name;
        WriteMidi(path);
        MciMusicPlayer player;
        EXPECT_EQ(ErrorOf([&] { player.Open(path.string()); }), "<no error>") << name;
        EXPECT_NE(player.Device(), 0u) << name;
        MCI_STATUS_PARMS status{};
        status.dwItem = MCI_STATUS_LENGTH;
        EXPECT_EQ(mciSendCommandA(player.Device(), MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&status)),
                  0u);
        EXPECT_GT(status.dwReturn, 0u) << name << ": the sequencer read the file's length";
    }
}

}  // namespace
}  // namespace ravelmoor
