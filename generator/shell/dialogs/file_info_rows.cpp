// The File Information dialog's header rows.
#include "file_info_rows.h"

#include <cstdint>
#include <cstdio>

namespace tqx::shell {

namespace {

// Bytes are emitted from the highest shown byte down: 640 with 4 bytes gives "00 00 02 80 "; with
// 2 bytes only the low 16 bits appear in hex, while value still shows the whole number.
FileInfoRow row(const char* name, uint32_t value, int bytes) {
    FileInfoRow r;
    r.name = name;
    for (int i = bytes - 1; i >= 0; --i) {
        // Four characters: two hex digits, a space and the terminator.
        char text[4];
        std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>((value >> (8 * i)) & 0xFFu));
        r.hex += text;
    }
    // The bits are read as int32_t, so 0xFFFFFFFF shows as -1.
    r.value = std::to_string(static_cast<int32_t>(value));
    return r;
}

} // namespace

std::array<FileInfoRow, 7> fileInfoRows(const sFrameHeader& h) {
    // Gradation shows 2 bytes; the other fields show 4.
    return {
        row("PictureWidth", h.PictureWidth, 4),
        row("PictureHeight", h.PictureHeight, 4),
        row("Gradation", h.Gradation, 2),
        row("FrameNo", h.FrameNo, 4),
        row("FrameDataSize", static_cast<uint32_t>(h.FrameDataSize), 4),
        row("ImageFormat", h.ImageFormat, 4),
        row("TimeStamp", h.TimeStamp, 4),
    };
}

} // namespace tqx::shell
