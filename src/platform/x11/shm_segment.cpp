#include "platform/x11/shm_segment.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/posix/memory_file.h"

namespace ravelmoor::x11 {
namespace {

// Whether the server takes the memory as a file descriptor: it speaks
// MIT-SHM 1.2 or later, and the connection is a local socket, the only kind
// a descriptor can travel over.
bool TakesDescriptors(xcb_connection_t* connection) {
    const auto asked = xcb_shm_query_version(connection);
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, asked, nullptr);
    const bool recent = version && (version->major_version > 1 ||
                                    (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    if (!recent) return false;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// Whether the server carried out the request: waits for its answer.
bool Done(xcb_connection_t* connection, xcb_void_cookie_t request) {
    xcb_generic_error_t* error = xcb_request_check(connection, request);
    const bool done = error == nullptr;
    std::free(error);
    return done;
}

}  // namespace

std::unique_ptr<ShmSegment> ShmSegment::Attach(xcb_connection_t* connection, std::size_t bytes) {
    if (TakesDescriptors(connection)) {
        // A server that takes descriptors may still refuse this one (a
        // proxy in between that drops them): the System V way is tried then.
        if (auto segment = AttachMemoryFile(connection, bytes)) return segment;
    }
    return AttachSystemV(connection, bytes);
}

std::unique_ptr<ShmSegment> ShmSegment::AttachMemoryFile(xcb_connection_t* connection,
                                                         std::size_t bytes) {
    const int fd = posix::MakeMemoryFile(bytes);
    if (fd < 0) return nullptr;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<ShmSegment> segment(
        new ShmSegment(connection, Kind::MemoryFile, memory, bytes));
    const xcb_shm_seg_t id = xcb_generate_id(connection);
    // The connection closes the descriptor once it has sent it. The server
    // only ever reads the frames, so it maps them read-only.
    if (!Done(connection, xcb_shm_attach_fd_checked(connection, id, fd, 1))) return nullptr;
    segment->id_ = id;
    return segment;
}

std::unique_ptr<ShmSegment> ShmSegment::AttachSystemV(xcb_connection_t* connection,
                                                      std::size_t bytes) {
    const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId < 0) return nullptr;
    void* memory = shmat(shmId, nullptr, 0);
    // Marked for removal before the server hears of it: the segment then
    // goes with the last of the program and the server to let go of it,
    // also when the program dies while the server has still to attach it
    // or to answer.
    shmctl(shmId, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return nullptr;
    std::unique_ptr<ShmSegment> segment(new ShmSegment(connection, Kind::SystemV, memory, bytes));
    const xcb_shm_seg_t id = xcb_generate_id(connection);
    if (!Done(connection,
              xcb_shm_attach_checked(connection, id, static_cast<std::uint32_t>(shmId), 0))) {
        return nullptr;
    }
    segment->id_ = id;
    return segment;
}

ShmSegment::ShmSegment(xcb_connection_t* connection, Kind kind, void* memory, std::size_t bytes)
    : connection_(connection), kind_(kind), memory_(memory), bytes_(bytes) {}

ShmSegment::~ShmSegment() {
    if (id_) xcb_shm_detach(connection_, id_);
    if (kind_ == Kind::SystemV) {
        shmdt(memory_);
    } else {
        munmap(memory_, bytes_);
    }
}

}  // namespace ravelmoor::x11
