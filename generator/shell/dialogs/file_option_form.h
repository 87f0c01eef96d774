// The File Option dialog's values without widgets: which picture-type button and list entries the
// player options select, and what the dialog's choices store back into them.
#pragma once

#include <array>
#include <optional>
#include <string>

class CGenOption;

namespace tqx::shell {

// The picture-type radio buttons, in the dialog's order.
enum class PictureButton { None = -1, Yuy2, Yvyu, Uyvy, Vyuy, Rgb24, Rgb565, Raw };

inline constexpr std::array<const char*, 7> kPictureButtonTexts{"YUY2",  "YVYU",   "UYVY", "VYUY",
                                                                "RGB24", "RGB565", "RAW"};
// The RAW format list; the selected index is the MemoryAssign option.
inline constexpr std::array<const char*, 7> kRawFormatTexts{"8bit",  "10bit", "12bit",  "14bit",
                                                            "16bit", "20bit", "8bit/NA"};
// The byte-order list; the selected index is the RawEndian option.
inline constexpr std::array<const char*, 2> kEndianTexts{"Big Endian", "Little Endian"};

// The button a picture type checks: 0..4 and 12 their own, 8 and 9 none, other codes up to 16 RAW,
// anything else none.
PictureButton buttonForPictureType(int pictureType);
// The picture type a checked button gives; for RAW the RAW-format index 0..8 maps to 5, 6, 7, 10, 11, 13,
// 14, 15, 16. Empty when the picture type is to stay as it is (no button, or RAW without a usable index).
std::optional<int> pictureTypeForChoice(PictureButton button, int rawFormatIndex);
// The entry a list of `entries` items shows for a stored index: the index itself, or -1 (nothing).
int listSelection(int storedIndex, int entries);

// Everything the dialog shows, as the widgets hold it.
struct FileOptionForm {
    PictureButton button = PictureButton::None;
    int rawFormat = -1; // RAW format list selection, -1 none
    std::string viewPlaySpeed;
    std::string rawWidth;
    std::string rawHeight;
    std::string rawBitWidth;
    std::string headerOffset;
    int endian = -1; // byte-order list selection, -1 none
};

// The form for the current options.
FileOptionForm fileOptionForm(const CGenOption& options);
// Stores the form into the options as OK does (MemoryAssign, PictureType, ViewPlaySpeed, BulkFileMode 1,
// the raw format). Does not save.
void applyFileOptionForm(const FileOptionForm& form, CGenOption& options);

} // namespace tqx::shell
