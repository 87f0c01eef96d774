// Writing a display picture as a PNG file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tqx::framesource {

// Writes width x height pixels of a display buffer (4 bytes a pixel: blue, green, red, spare; rows top
// first) as an 8-bit RGB PNG. Pixels the buffer does not hold are written black. An empty string on
// success, else the reason.
std::string writeDisplayPng(const std::filesystem::path& file, const unsigned char* buffer,
                            std::size_t bufferSize, int width, int height);

} // namespace tqx::framesource
