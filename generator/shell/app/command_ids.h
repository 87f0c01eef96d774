// The main window's command identifiers: menu, toolbar and keyboard commands, and the remote messages
// that name the same commands.
#pragma once

namespace tqx::shell::command {

inline constexpr int kFileOpen = 57601;
inline constexpr int kFileOption = 32803;
// File > Test Pattern...: a command of this program's own, numbered after the others.
inline constexpr int kFileTestPattern = 32830;
inline constexpr int kAppExit = 57665;
inline constexpr int kViewPlay = 32801;
inline constexpr int kViewStop = 32797;
inline constexpr int kViewPrev = 32778;
inline constexpr int kViewNext = 32777;
inline constexpr int kViewFirst = 32800;
inline constexpr int kViewLast = 32799;
inline constexpr int kViewJumpTo = 32781;
inline constexpr int kZoomUp = 32782;
inline constexpr int kZoomDown = 32783;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kFileInformation = 32802;
inline constexpr int kColorBar = 32787;
inline constexpr int kDeviceSelect = 32804;
inline constexpr int kDeviceSetting = 32806;
inline constexpr int kPictureSend = 32805;
inline constexpr int kDeviceControl = 32807;
inline constexpr int kDeviceDebug = 32821;
inline constexpr int kFirmwareUpdate = 32808;
inline constexpr int kFpgaUpdate = 32809;
inline constexpr int kSendMemoryDump = 32816;
inline constexpr int kOutputWave = 32820;
inline constexpr int kHelpTopics = 57667;
inline constexpr int kContextHelp = 57669;
inline constexpr int kAppAbout = 57664;

} // namespace tqx::shell::command
