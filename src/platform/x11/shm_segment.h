#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace ravelmoor::x11 {

// Memory the program and a local X server both map, for MIT-SHM images.
// Nothing of it outlives the program, however the program ends, even in the
// middle of the attach: where the server takes a file descriptor (MIT-SHM
// 1.2, over a local socket) it is a file in memory only, with no System V
// segment at all; elsewhere a System V segment marked for removal before
// the server is even asked to attach it, which Linux lets every process
// that knows its id attach until the last one lets go.
class ShmSegment {
public:
    // `bytes` zeros attached to the server of `connection`; null where the
    // server cannot attach them (a remote one, or one in another IPC
    // namespace that takes no descriptor). Waits for the server's answer.
    static std::unique_ptr<ShmSegment> Attach(xcb_connection_t* connection, std::size_t bytes);
    // Asks the server to let go (the request is queued, not flushed) and
    // unmaps the memory here.
    ~ShmSegment();

    ShmSegment(const ShmSegment&) = delete;
    ShmSegment& operator=(const ShmSegment&) = delete;

    std::uint32_t Id() const { return id_; }
    void* Memory() const { return memory_; }

private:
    enum class Kind { MemoryFile, SystemV };
    ShmSegment(xcb_connection_t* connection, Kind kind, void* memory, std::size_t bytes);
    static std::unique_ptr<ShmSegment> AttachMemoryFile(xcb_connection_t* connection,
                                                        std::size_t bytes);
    static std::unique_ptr<ShmSegment> AttachSystemV(xcb_connection_t* connection,
                                                     std::size_t bytes);

    xcb_connection_t* connection_;
    Kind kind_;
    void* memory_;
    std::size_t bytes_;
    std::uint32_t id_ = 0;  // the server's name for it, once attached
};

}  // namespace ravelmoor::x11
