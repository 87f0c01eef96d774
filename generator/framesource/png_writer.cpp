// PNG output of a display picture through libpng.
#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tqx::framesource {

namespace {

// The deleter closes the file on every return path, including the libpng error path; a null handle
// is skipped.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};

} // namespace

std::string writeDisplayPng(const std::filesystem::path& file, const unsigned char* buffer,
                            std::size_t bufferSize, int width, int height) {
    if (width <= 0 || height <= 0)
        return "the picture has no size";
    // PNG caps width and height at 2^31 - 1. Here the width check is applied to the row's byte
    // count (three bytes a pixel).
    if (static_cast<uint64_t>(width) * 3 > PNG_UINT_31_MAX || static_cast<uint64_t>(height) > PNG_UINT_31_MAX)
        return "the picture is too large for PNG";
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out)
        return std::string("cannot create the file: ") + std::strerror(errno);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return "libpng could not start";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "libpng could not start";
    }
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created between here and the end.
    if (setjmp(png_jmpbuf(png))) {
        // The file itself is closed by out's deleter when the function returns.
        png_destroy_write_struct(&png, &info);
        return "writing the PNG failed";
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Only whole 4-byte pixels count, so a short buffer is never read past its end. Indices beyond
    // it are written black.
    const std::size_t pixelsHeld = bufferSize / 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            png_byte* px = row.data() + 3 * static_cast<std::size_t>(x);
            if (i < pixelsHeld) {
                // The buffer's blue, green, red order is turned into PNG's red, green, blue order,
                // and the spare byte is dropped.
                px[0] = buffer[4 * i + 2];
                px[1] = buffer[4 * i + 1];
                px[2] = buffer[4 * i + 0];
            } else {
                px[0] = px[1] = px[2] = 0;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing makes buffered write errors show up before the deleter closes the file, since the
    // fclose result is not checked.
    if (std::fflush(out.get()) != 0)
        return std::string("writing the file failed: ") + std::strerror(errno);
    return {};
}

} // namespace tqx::framesource
