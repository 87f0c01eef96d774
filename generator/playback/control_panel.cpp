// The Device Control panel without widgets.
#include "control_panel.h"

#include "TQX09USB30/TQXSettingHelper.h"
#include "gen_option.h"

namespace tqx::playback {

namespace {
// The box's field, const or not as the boxes are.
template <class Boxes> auto field(Boxes& b, ControlBox box) -> decltype((b.infinity)) {
    // Each case returns a reference to the matching member, so the same switch serves reading in
    // checked and writing in set. ExternalPclk leaves the switch and reaches the final return, as
    // does any value outside the enumerators.
    switch (box) {
    case ControlBox::Infinity:
        return b.infinity;
    case ControlBox::PcMode:
        return b.pcMode;
    case ControlBox::ViewSync:
        return b.viewSync;
    case ControlBox::ExternalTrigger:
        return b.externalTrigger;
    case ControlBox::ExternalVHSync:
        return b.externalVHSync;
    case ControlBox::TriggerOut:
        return b.triggerOut;
    case ControlBox::ExternalPclk:
        break;
    }
    return b.externalPclk;
}
} // namespace

// Reads through field, so every enumerator maps to exactly one bool.
bool ControlBoxes::checked(ControlBox box) const {
    return field(*this, box);
}

void ControlBoxes::set(ControlBox box, bool on) {
    field(*this, box) = on;
}

// Reads the stored options. When External V/HSync is on, PCLK is forced on and stored at once, so
// the options agree with what the panel shows.
ControlBoxes initialBoxes(CGenOption& options, bool pcModeAllowed) {
    ControlBoxes b;
    b.viewSync = options.GetControlSync() != 0;
    b.externalTrigger = options.GetExternalTrigger() != 0;
    b.infinity = options.GetInfinity() != 0;
    b.externalPclk = options.GetExternalPclk() != 0;
    b.externalVHSync = options.GetExternalVHSync() != 0;
    b.triggerOut = options.GetTriggerOut() != 0;
    if (b.externalVHSync) {
        b.externalPclk = true;
        b.externalPclkEnabled = false;
        options.SetExternalPclk(1);
        options.Save();
    }
    b.pcModeEnabled = pcModeAllowed;
    // PC mode shows as checked only when the board allows it and the stored play mode is non-zero.
    b.pcMode = pcModeAllowed && options.GetPlayMode() != 0;
    return b;
}

BoxEffect changeBox(ControlBox box, bool checked, ControlBoxes& b, CGenOption& options) {
    // The generic store comes first. The V/HSync case below then also sets the coupled PCLK box
    // and its enabled flag.
    b.set(box, checked);
    const int on = checked ? 1 : 0;
    BoxEffect effect;
    switch (box) {
    case ControlBox::Infinity:
        options.SetInfinity(on);
        effect.setOutputParam = true;
        effect.reprime = true;
        effect.refreshFrameCount = true;
        break;
    case ControlBox::PcMode:
        options.SetPlayMode(on);
        effect.reprime = true;
        effect.refreshFrameCount = true;
        break;
    case ControlBox::ViewSync:
        options.SetControlSync(on);
        effect.reprime = true;
        effect.refreshFrameCount = true;
        break;
    case ControlBox::ExternalTrigger:
        options.SetExternalTrigger(on);
        effect.setOutputParam = true;
        break;
    case ControlBox::ExternalPclk:
        options.SetExternalPclk(on);
        break;
    case ControlBox::ExternalVHSync:
        // Checking V/HSync checks and greys PCLK. Unchecking it clears PCLK and enables it again.
        // Both options are stored.
        b.externalPclk = checked;
        b.externalPclkEnabled = !checked;
        options.SetExternalPclk(on);
        options.SetExternalVHSync(on);
        break;
    case ControlBox::TriggerOut:
        options.SetTriggerOut(on);
        break;
    }
    // Saved on every change, whatever the box.
    options.Save();
    return effect;
}

bool isExternalOptionBox(ControlBox box) {
    return box == ControlBox::ExternalTrigger || box == ControlBox::ExternalVHSync ||
           box == ControlBox::TriggerOut || box == ControlBox::ExternalPclk;
}

bool loadControlTiming(CTQXSettingHelper& settings, const std::string& timingPath) {
    // LoadFile returning 0 counts as loaded. The register lookup below runs even when loading
    // failed.
    const bool loaded = settings.LoadFile(timingPath.c_str(), nullptr, -1) == 0;
    int* block = settings.GetRegValueBlock();
    settings.LookupRegValues(timingPath.c_str(), settings.GetSettingInfo()->BoardType, block, block + 8);
    return loaded;
}

std::string controlCaption(const std::string& devicePane) {
    // Only spaces and tabs count as blank, so an empty string gives the bare caption.
    const bool blank = devicePane.find_first_not_of(" \t") == std::string::npos;
    return blank ? std::string("Device Control") : "Device Control - " + devicePane;
}

bool showsOutputCounter(bool pcMode, int sendCommand) {
    // In memory mode the counter always shows. In PC mode it shows only while sendCommand is 2.
    return !pcMode || sendCommand == 2;
}

} // namespace tqx::playback
