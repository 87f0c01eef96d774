// Control groups that several parallel editor pages share.
#include "parallel_groups.h"

#include "tqx/editors/page_form.h"
#include "tqx/editors/tab_dialog.h"
#include "tqx/editors/text_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tqx::editors::parallel {

QGroupBox* addSyncCodeGroup(TabDialog* page, BindingSet& bindings, const SyncCodeIds& ids) {
    FormGroup group(page, QStringLiteral("Sync Code Setting"));
    QCheckBox* check = group.Check(ids.check, QStringLiteral("Enable Sync Code (SAV/EAV)"));
    bindings.check(check, &sTQXSettingInfo2::SavEavFlag, true);
    const IntField eavFields[4] = {&sTQXSettingInfo2::Eav1_4_Val, &sTQXSettingInfo2::Eav2_4_Val,
                                   &sTQXSettingInfo2::Eav3_4_val, &sTQXSettingInfo2::Eav4_4_val};
    const IntField savFields[4] = {&sTQXSettingInfo2::Sav1_4_Val, &sTQXSettingInfo2::Sav2_4_Val,
                                   &sTQXSettingInfo2::Sav3_4_val, &sTQXSettingInfo2::Sav4_4_val};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* eav = nullptr;
        QLineEdit* sav = nullptr;
        group.EditPair(ids.eav[i], QStringLiteral("EAV-%1 4th").arg(i + 1), ids.sav[i],
                       QStringLiteral("SAV-%1 4th").arg(i + 1), &eav, &sav);
        bindings.hex(eav, eavFields[i]);
        bindings.hex(sav, savFields[i]);
    }
    return group.Box();
}

void OutputBoxes::show(int32_t frameWidth, int32_t frameHeight, double rate) const {
    const QSignalBlocker blockWidth(width);
    const QSignalBlocker blockHeight(height);
    width->setText(formatDecimal(frameWidth));
    height->setText(formatDecimal(frameHeight));
    fps->setText(formatReal("%.3f", rate));
}

} // namespace tqx::editors::parallel
