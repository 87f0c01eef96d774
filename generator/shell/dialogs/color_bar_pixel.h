// The Color Bar dialog's values of one picture pixel, read from the frame bytes as the file holds them.
#pragma once

#include <cstddef>
#include <optional>

namespace tqx::shell {

struct PixelValues {
    int x = 0;
    int y = 0;
    int r = 0;
    int g = 0;
    int b = 0;
    int luma = 0; // Y
    int cb = 0;   // U
    int cr = 0;   // V
};

// The values of picture point (x, y) in a frame of `size` bytes whose lines are `width` pixels wide,
// for the options' picture type and memory assignment. Pixels of a 4:2:2 or RGB565 frame are read in
// pairs starting at the even pixel (an odd x of RGB565 shows pixel x - 1). Empty when the point lies
// outside the frame data.
std::optional<PixelValues> pixelValues(const unsigned char* data, std::size_t size, int width, int x, int y,
                                       int pictureType, int memoryAssign);

} // namespace tqx::shell
