// The File Option dialog's mappings between the player options and the dialog's choices.
#include "file_option_form.h"

#include "decimal_text.h"
#include "gen_option.h"

namespace tqx::shell {

namespace {

// Position i is the picture type that RAW-format index i stores.
constexpr std::array<int, 9> kRawPictureTypes{5, 6, 7, 10, 11, 13, 14, 15, 16};

} // namespace

// 8 and 9 are matched before the default, so they give None although they lie in 0..16; for
// example 10 gives Raw, 17 and -1 give None.
PictureButton buttonForPictureType(int pictureType) {
    switch (pictureType) {
    case 0:
        return PictureButton::Yuy2;
    case 1:
        return PictureButton::Yvyu;
    case 2:
        return PictureButton::Uyvy;
    case 3:
        return PictureButton::Vyuy;
    case 4:
        return PictureButton::Rgb565;
    case 12:
        return PictureButton::Rgb24;
    case 8:
    case 9:
        return PictureButton::None;
    default:
        return pictureType >= 0 && pictureType <= 16 ? PictureButton::Raw : PictureButton::None;
    }
}

std::optional<int> pictureTypeForChoice(PictureButton button, int rawFormatIndex) {
    switch (button) {
    case PictureButton::Yuy2:
        return 0;
    case PictureButton::Yvyu:
        return 1;
    case PictureButton::Uyvy:
        return 2;
    case PictureButton::Vyuy:
        return 3;
    case PictureButton::Rgb565:
        return 4;
    case PictureButton::Rgb24:
        return 12;
    // An index outside 0..8 gives no type, so the stored picture type stays as it is.
    case PictureButton::Raw:
        if (rawFormatIndex >= 0 && rawFormatIndex < static_cast<int>(kRawPictureTypes.size()))
            return kRawPictureTypes[static_cast<std::size_t>(rawFormatIndex)];
        return std::nullopt;
    case PictureButton::None:
        break;
    }
    return std::nullopt;
}

// For example listSelection(3, 7) gives 3 and listSelection(7, 7) gives -1.
int listSelection(int storedIndex, int entries) {
    return storedIndex >= 0 && storedIndex < entries ? storedIndex : -1;
}

FileOptionForm fileOptionForm(const CGenOption& options) {
    FileOptionForm form;
    form.button = buttonForPictureType(options.GetPictureType());
    // MemoryAssign doubles as the RAW list index; an out-of-range stored value selects nothing.
    form.rawFormat = listSelection(options.GetMemoryAssign(), static_cast<int>(kRawFormatTexts.size()));
    int width = 0;
    int height = 0;
    int bitWidth = 0;
    int endian = 0;
    int headerOffset = 0;
    options.GetRawFormat(width, height, bitWidth, endian, headerOffset);
    form.viewPlaySpeed = std::to_string(options.GetViewPlaySpeed());
    form.rawWidth = std::to_string(width);
    form.rawHeight = std::to_string(height);
    form.rawBitWidth = std::to_string(bitWidth);
    form.headerOffset = std::to_string(headerOffset);
    form.endian = listSelection(endian, static_cast<int>(kEndianTexts.size()));
    return form;
}

void applyFileOptionForm(const FileOptionForm& form, CGenOption& options) {
    // The list index is stored whatever button is checked.
    options.SetMemoryAssign(form.rawFormat);
    if (const std::optional<int> type = pictureTypeForChoice(form.button, form.rawFormat))
        options.SetPictureType(*type);
    // Edits are parsed leniently: "abc" gives 0 and " 30x" gives 30.
    options.SetViewPlaySpeed(decimalValue(form.viewPlaySpeed));
    // Every apply sets BulkFileMode to 1, whatever it was.
    options.SetBulkFileMode(1);
    // The endian list index is stored as it stands, -1 when nothing is selected.
    options.SetRawFormat(decimalValue(form.rawWidth), decimalValue(form.rawHeight),
                         decimalValue(form.rawBitWidth), form.endian, decimalValue(form.headerOffset));
}

} // namespace tqx::shell
