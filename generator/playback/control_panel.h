// The Device Control panel without widgets: its check boxes, what each one stores and sets off, the
// settings it loads when it opens, its caption and its counters.
#pragma once

#include <cstdint>
#include <string>

class CGenOption;
class CTQXSettingHelper;

namespace tqx::playback {

// The check boxes by their control identifiers.
enum class ControlBox {
    Infinity = 1080,        // "OFF-1Loop/ON-Infinity"
    PcMode = 1081,          // "OFF-Memory/ON-PC"
    ViewSync = 1037,        // "ON-View Sync Enable"
    ExternalTrigger = 1036, // "External Trigger"
    ExternalVHSync = 1086,  // "External V/HSync"
    TriggerOut = 1038,      // "Trigger Out"
    ExternalPclk = 1085,    // "External PCLK"
};

// The boxes' checks and the two that can be greyed.
struct ControlBoxes {
    bool infinity = false;
    bool pcMode = false;
    bool viewSync = false;
    bool externalTrigger = false;
    bool externalVHSync = false;
    bool triggerOut = false;
    bool externalPclk = false;
    bool pcModeEnabled = true;       // false on boards that play from their memory only
    bool externalPclkEnabled = true; // false while External V/HSync is checked (it implies the pixel clock)

    bool checked(ControlBox box) const;
    void set(ControlBox box, bool on);
};

// The boxes when the panel opens: from the options; External V/HSync checks and greys External PCLK
// (and stores it); the PC-mode box is unchecked and greyed when PC mode is not allowed.
ControlBoxes initialBoxes(CGenOption& options, bool pcModeAllowed);

// What a box change sets off besides storing the options.
struct BoxEffect {
    bool setOutputParam = false;    // program the output parameters again
    bool reprime = false;           // load the board memory again from the first frame (100 ms pause)
    bool refreshFrameCount = false; // "Video File Frame Count" may have changed
};

// A box was clicked: updates boxes (with the V/HSync-to-PCLK coupling), stores what the box stands for
// in the options, saves them, and says what else is to be done.
BoxEffect changeBox(ControlBox box, bool checked, ControlBoxes& boxes, CGenOption& options);

// The four boxes that take effect at the next Play are greyed during output.
bool isExternalOptionBox(ControlBox box);

// The timing the panel works with: the timing file loaded into the helper (no clock-table path, any
// board kind) and the clock register values looked up in the same file. false when the file cannot
// be loaded.
bool loadControlTiming(CTQXSettingHelper& settings, const std::string& timingPath);

// "Device Control", with " - " and the device pane's text when the pane holds any.
std::string controlCaption(const std::string& devicePane);

// "Current Output Frame" follows the board in memory mode; in PC mode only while a half transfer runs.
bool showsOutputCounter(bool pcMode, int sendCommand);

} // namespace tqx::playback
