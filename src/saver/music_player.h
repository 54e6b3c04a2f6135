#pragma once

#include <stdexcept>
#include <string>

namespace ravelmoor {

class MusicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the show asks of an audio back end for its background music, and no
// more: each back end keeps its own devices, modes and error texts.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    // Closes what was open, then opens the file and returns once that has
    // finished. Throws MusicError when the file cannot be played; nothing is
    // open then. A back end may return sooner and finish in the background
    // (its sound device may take long to answer): until then its music is
    // not stopped, and when it turns out not to play, OpenFailed says so.
    virtual void Open(const std::string& fileName) = 0;

    // Starts playback and returns at once; music that has played to its end
    // starts again from its beginning. Throws MusicError when nothing is
    // open. A back end that refuses to start says nothing here: the music
    // then simply stays stopped.
    virtual void Play() = 0;

    // Whether open music is standing still: played to its end, or never
    // started. False when nothing is open.
    virtual bool Stopped() noexcept = 0;

    // Whether an open finished in the background has failed: nothing is
    // open then, as after an Open that threw. Never so for a back end that
    // finishes every open before Open returns.
    virtual bool OpenFailed() noexcept { return false; }

    // Ends playback and releases the file; nothing is open afterwards.
    virtual void Close() noexcept = 0;
};

}  // namespace ravelmoor
