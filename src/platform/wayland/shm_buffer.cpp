#include "platform/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ravelmoor::wayland {
namespace {

// A file in memory only, gone with its last user.
int MemoryFile(std::size_t bytes) {
    const int fd = memfd_create("ravelmoor-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return -1;
    }
    // The compositor maps it too: it must never shrink under it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    return fd;
}

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height, Content content) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;  // wl_shm counts in int32
    const int fd = MemoryFile(bytes);
    if (fd < 0) return nullptr;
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
    static const wl_buffer_listener listener = {.release = &ShmBuffer::Release};
    wl_buffer_add_listener(buffer, &listener, result.get());
    return result;
}

ShmBuffer::ShmBuffer(wl_buffer* buffer, Pixel* pixels, std::size_t bytes, int width, int height)
    : buffer_(buffer), pixels_(pixels), bytes_(bytes), width_(width), height_(height) {}

ShmBuffer::~ShmBuffer() {
    wl_buffer_destroy(buffer_);
    munmap(pixels_, bytes_);
}

void ShmBuffer::Release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

void ShmBuffer::Missed(const std::vector<PixelRect>& changed) {
    if (!filled_) return;
    missed_.insert(missed_.end(), changed.begin(), changed.end());
    // A buffer left aside for long is filled whole rather than piece by piece.
    if (missed_.size() > kMostMissedAreas) {
        missed_.clear();
        filled_ = false;
    }
}

void ShmBuffer::CopyFrom(const Surface& frame, const std::vector<PixelRect>& changed) {
    const auto copy = [&](const PixelRect& r) {
        const int left = std::max(0, r.left);
        const int top = std::max(0, r.top);
        const int right = std::min({width_, frame.Width(), r.left + r.width});
        const int bottom = std::min({height_, frame.Height(), r.top + r.height});
        if (right <= left || bottom <= top) return;
        const std::size_t rowBytes = static_cast<std::size_t>(right - left) * sizeof(Pixel);
        for (int y = top; y < bottom; ++y) {
            std::memcpy(pixels_ + static_cast<std::size_t>(y) * width_ + left, frame.Row(y) + left,
                        rowBytes);
        }
    };
    if (!made_) {
        // Everything outside the drawn areas is black in the frame and zero
        // here.
        for (const PixelRect& r : frame.Drawn()) copy(r);
        made_ = true;
        filled_ = true;
    } else if (!filled_) {
        copy(PixelRect{0, 0, width_, height_});
        filled_ = true;
    } else {
        for (const PixelRect& r : missed_) copy(r);
        for (const PixelRect& r : changed) copy(r);
    }
    missed_.clear();
}

}  // namespace ravelmoor::wayland
