// Control groups that several parallel editor pages share.
#pragma once

#include "tqx/editors/field_binding.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace tqx::editors {
class TabDialog;
}

namespace tqx::editors::parallel {

// Identifiers of the "Sync Code Setting" group: the check box, then EAV-1..4 and SAV-1..4.
struct SyncCodeIds {
    int check;
    int eav[4];
    int sav[4];
};

// "Sync Code Setting": the SAV/EAV check box and the four pairs of fourth code words (hexadecimal).
QGroupBox* addSyncCodeGroup(TabDialog* page, BindingSet& bindings, const SyncCodeIds& ids);

// The read-only output boxes of a page and what they show.
struct OutputBoxes {
    QLineEdit* width = nullptr;
    QLineEdit* height = nullptr;
    QLineEdit* fps = nullptr;
    void show(int32_t frameWidth, int32_t frameHeight, double fps) const;
};

} // namespace tqx::editors::parallel
