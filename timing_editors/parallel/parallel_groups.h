// Control groups and rows that several parallel editor pages share.
#pragma once

#include "tqx/editors/field_binding.h"
#include "tqx/editors/page_form.h"

#include <QString>

namespace tqx::editors {
class TabDialog;
}

namespace tqx::editors::parallel {

// "Sync Polarity Setting": "VSYNC" and "HSYNC" bound to SyncMode and SyncMode2.
FormGroup addSyncPolarityGroup(TabDialog* page, BindingSet& bindings, int vsyncId, int hsyncId);

// "DCK Mode :" bound to PixelPola and "Video Clock (SDR rate) :" bound to SysClock, as rows of group.
// Returns the clock list, which the page fills from the timing file.
TqxComboBox* addVideoClockRows(FormGroup& group, BindingSet& bindings, int dckModeId, int clockId);

// "1 Clock Bit Size" (8 to 32) and "1 Pixel Bit Size" (8 to 24) bound to ClockSize and ColorSize, as rows
// of group; labelSuffix follows each label.
struct BitSizeLists {
    TqxComboBox* clockBits = nullptr;
    TqxComboBox* pixelBits = nullptr;
};
BitSizeLists addBitSizeRows(FormGroup& group, BindingSet& bindings, int clockBitsId, int pixelBitsId,
                            const QString& labelSuffix);

// Identifiers of the "Sync Code Setting" group: the check box, then EAV-1..4 and SAV-1..4.
struct SyncCodeIds {
    int check;
    int eav[4];
    int sav[4];
};

// "Sync Code Setting": the SAV/EAV check box and the four pairs of fourth code words (hexadecimal).
FormGroup addSyncCodeGroup(TabDialog* page, BindingSet& bindings, const SyncCodeIds& ids);

} // namespace tqx::editors::parallel
