#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct WebPAnimEncoder;

namespace ravelmoor {

class Surface;

// Collects frames of one size into an animated WebP file.
class AnimatedWebp {
public:
    AnimatedWebp(int width, int height, int framesPerSecond);
    ~AnimatedWebp();
    AnimatedWebp(const AnimatedWebp&) = delete;
    AnimatedWebp& operator=(const AnimatedWebp&) = delete;

    void AddFrame(const Surface& frame);
    // Writes the file; false when encoding or writing failed.
    bool Save(const std::string& path);

private:
    WebPAnimEncoder* encoder_ = nullptr;
    int width_;
    int height_;
    int framesPerSecond_;
    int frames_ = 0;
    bool failed_ = false;
};

}  // namespace ravelmoor
