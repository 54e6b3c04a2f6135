#include "animated_webp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <fstream>
#include <vector>

#include "gfx/surface.h"

namespace ravelmoor {

AnimatedWebp::AnimatedWebp(int width, int height, int framesPerSecond)
    : width_(width), height_(height), framesPerSecond_(framesPerSecond) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0xFF000000;
    // Most of a frame is black and unchanged; let the encoder keep
    // sub-frames small.
    options.allow_mixed = 1;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    failed_ = encoder_ == nullptr;
}

AnimatedWebp::~AnimatedWebp() {
    if (encoder_) WebPAnimEncoderDelete(encoder_);
}

void AnimatedWebp::AddFrame(const Surface& frame) {
    if (failed_) return;
    WebPConfig config;
    WebPConfigInit(&config);
    config.quality = 80;
    config.method = 2;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        const Pixel* row = frame.Row(y);
        for (int x = 0; x < width_; ++x) {
            const Pixel p = row[x];
            std::uint8_t* out = &bgra[(static_cast<std::size_t>(y) * width_ + x) * 4];
            out[0] = static_cast<std::uint8_t>(p);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p >> 16);
            out[3] = 0xFF;
        }
    }
    const int timestamp = frames_ * 1000 / framesPerSecond_;
    if (!WebPPictureImportBGRA(&picture, bgra.data(), width_ * 4) ||
        !WebPAnimEncoderAdd(encoder_, &picture, timestamp, &config)) {
        failed_ = true;
    }
    WebPPictureFree(&picture);
    ++frames_;
}

bool AnimatedWebp::Save(const std::string& path) {
    if (failed_ || frames_ == 0) return false;
    if (!WebPAnimEncoderAdd(encoder_, nullptr, frames_ * 1000 / framesPerSecond_, nullptr)) {
        return false;
    }
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.bytes), static_cast<std::streamsize>(data.size));
    WebPDataClear(&data);
    return static_cast<bool>(out);
}

}  // namespace ravelmoor
