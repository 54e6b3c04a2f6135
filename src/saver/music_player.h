#pragma once

#include <stdexcept>
#include <string>

namespace ravelmoor {

enum class MusicMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

class MusicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The background music's player, as any audio back end can provide it.
//   Open  closes a device already open, then opens FileName and returns once
//         that has finished; throws MusicError on failure (no device after).
//   Play  throws MusicError "No MCI device open" without a device; rewinds
//         a medium that has played to its end, starts playback and returns
//         at once. A refusal of the play itself is not thrown.
//   Mode  answers without throwing; NotReady without a device.
// Destroying the player closes its device, which ends playback.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    void SetFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& FileName() const { return fileName_; }

    virtual void Open() = 0;
    virtual void Play() = 0;
    virtual MusicMode Mode() noexcept = 0;

private:
    std::string fileName_;
};

}  // namespace ravelmoor
