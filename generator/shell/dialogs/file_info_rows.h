// The File Information dialog's rows without widgets: each shown header field by name, bytes and value.
#pragma once

#include "frame_header.h"

#include <array>
#include <string>

namespace tqx::shell {

struct FileInfoRow {
    std::string name;  // "PictureWidth", ...
    std::string hex;   // the field's bytes as "%02X ", most significant first: 640 gives "00 00 02 80 "
    std::string value; // signed decimal ("%d"): 2^31 and above show negative
};

inline constexpr std::array<const char*, 3> kFileInfoColumns{"PARAM", "HEX", "VALUE"};

// PictureWidth, PictureHeight, Gradation, FrameNo, FrameDataSize, ImageFormat, TimeStamp, in that order.
std::array<FileInfoRow, 7> fileInfoRows(const sFrameHeader& header);

} // namespace tqx::shell
