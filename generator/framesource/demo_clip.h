// The demo clip: colour bars with a moving marker and the frame number, made by code so that every
// installation has a moving picture to open without a file of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace tqx::framesource {

struct DemoClipSize {
    int width = 1920;
    int height = 1080;
    int frames = 180; // three seconds at 60 Hz
};

// Bytes of one frame: UYVY 4:2:2, 2 bytes a pixel (the player options' default picture type).
std::size_t demoFrameBytes(const DemoClipSize& clip);

// Draws frame `frameNo` into `uyvy` (demoFrameBytes bytes): 75 % colour bars over the top two thirds,
// a marker that crosses the picture once over the clip, and the frame number in large digits.
// The width must be even and at least 64, the height at least 64.
void renderDemoFrame(const DemoClipSize& clip, int frameNo, unsigned char* uyvy);

// Writes the clip as a frame file (one 40-byte header and one UYVY frame a record), atomically: a failed
// write leaves no partial file. std::errc::invalid_argument for a clip renderDemoFrame cannot draw.
std::error_code writeDemoClip(const std::filesystem::path& path, const DemoClipSize& clip);

} // namespace tqx::framesource
