// The string table of TQXGenerator: the status and message texts by their identifiers.
#pragma once

#include <string_view>

namespace tqx::generator {

// Status texts.
inline constexpr int kStrFileAnalyzing = 12001;
inline constexpr int kStrAnalyzeComplete = 12003;
inline constexpr int kStrReady = 12100;
inline constexpr int kStrPlay = 12101;
inline constexpr int kStrDevicePlay = 12103;
// Result texts of the success codes 1, 2 and 3.
inline constexpr int kStrNoError = 12300;
// Error texts.
inline constexpr int kStrNotSelectedDevice = 15019;
inline constexpr int kStrPlayFailure = 15021;
inline constexpr int kStrFormatNotSupported = 15023;
inline constexpr int kStrAnalyzeIncomplete = 15025;
inline constexpr int kStrDrawingFailure = 15027;
inline constexpr int kStrPictureDataSending = 15028;

// The text of a string identifier; empty for an identifier the table does not hold.
std::string_view systemString(int id);

} // namespace tqx::generator
