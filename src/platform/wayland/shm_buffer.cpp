/*
 * Backs a wl_buffer with a memory file mapped into this process, so pixels drawn here are the ones
 * the compositor reads. The object owns the buffer and the mapping; the pool and the descriptor
 * last only through Create. MarkBusy sets the busy flag, and Release clears it when the
 * compositor's event is dispatched.
 */
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>

#include "platform/posix/memory_file.h"

namespace ravelmoor::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height, Content content) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    // 32768 x 16384 pixels take 2147483648 bytes, one more than INT32_MAX, and are refused.
    if (bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;  // wl_shm counts in int32
    const int fd = posix::MakeMemoryFile(bytes);
    if (fd < 0) return nullptr;
    // MAP_SHARED makes writes reach the file; a private mapping would keep them from the
    // compositor.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    // All zeros: black without alpha, nothing with it.
    const std::uint32_t format =
        content == Content::Clear ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888;
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height,
                                                  static_cast<std::int32_t>(stride), format);
    // The buffer keeps the pool's memory; neither the pool nor the file is
    // needed any more.
    wl_shm_pool_destroy(pool);
    close(fd);
    std::unique_ptr<ShmBuffer> result(
        new ShmBuffer(buffer, static_cast<Pixel*>(memory), bytes, width, height));
    // Static, because libwayland keeps the pointer to the listener rather than a copy.
    static const wl_buffer_listener listener = {.release = &ShmBuffer::Release};
    wl_buffer_add_listener(buffer, &listener, result.get());
    return result;
}

ShmBuffer::ShmBuffer(wl_buffer* buffer, Pixel* pixels, std::size_t bytes, int width, int height)
    : buffer_(buffer),
      pixels_(pixels),
      bytes_(bytes),
      width_(width),
      height_(height),
      frame_(Surface::ViewOfZeros(pixels, width, height, width)) {}

ShmBuffer::~ShmBuffer() {
    // Once the proxy is destroyed, no release event can reach this object.
    wl_buffer_destroy(buffer_);
    munmap(pixels_, bytes_);
}

void ShmBuffer::Release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

}  // namespace ravelmoor::wayland
