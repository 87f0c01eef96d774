// Control groups and rows that several parallel editor pages share.
#include "parallel_groups.h"

#include "tqx/editors/tab_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tqx::editors::parallel {

// Both lists use polarityItems(), with NoSelection::MinusOne for the unselected case.
FormGroup addSyncPolarityGroup(TabDialog* page, BindingSet& bindings, int vsyncId, int hsyncId) {
    FormGroup group(page, QStringLiteral("Sync Polarity Setting"));
    bindings.index(group.List(vsyncId, QStringLiteral("VSYNC"), polarityItems()), &sTQXSettingInfo2::SyncMode,
                   NoSelection::MinusOne);
    bindings.index(group.List(hsyncId, QStringLiteral("HSYNC"), polarityItems()),
                   &sTQXSettingInfo2::SyncMode2, NoSelection::MinusOne);
    return group;
}

// The clock list starts empty; the page fills it with RefillLists. Its text is bound to SysClock
// as a real with "%lf", with 0.0 as the fallback.
TqxComboBox* addVideoClockRows(FormGroup& group, BindingSet& bindings, int dckModeId, int clockId) {
    bindings.index(group.List(dckModeId, QStringLiteral("DCK Mode :"), dckModeItems()),
                   &sTQXSettingInfo2::PixelPola, NoSelection::MinusOne);
    TqxComboBox* clock =
        group.List(clockId, QStringLiteral("Video Clock (SDR rate) :"), {}, QStringLiteral("MHz"));
    bindings.realText(clock, &sTQXSettingInfo2::SysClock, "%lf", 0.0);
    return clock;
}

BitSizeLists addBitSizeRows(FormGroup& group, BindingSet& bindings, int clockBitsId, int pixelBitsId,
                            const QString& labelSuffix) {
    BitSizeLists lists;
    // The list texts are the bit counts themselves, so numberText stores 16 for "16".
    lists.clockBits =
        group.List(clockBitsId, QStringLiteral("1 Clock Bit Size") + labelSuffix,
                   {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")},
                   QStringLiteral("Bit"));
    // The pixel sizes include 10 and 12, which are not multiples of 8; roundedColorBits rounds
    // them up when the clock factor is computed.
    lists.pixelBits = group.List(pixelBitsId, QStringLiteral("1 Pixel Bit Size") + labelSuffix,
                                 {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                                  QStringLiteral("16"), QStringLiteral("24")},
                                 QStringLiteral("Bit"));
    // Both lists bind through their text, not their index, because the item positions are not the
    // values.
    bindings.numberText(lists.clockBits, &sTQXSettingInfo2::ClockSize);
    bindings.numberText(lists.pixelBits, &sTQXSettingInfo2::ColorSize);
    return lists;
}

FormGroup addSyncCodeGroup(TabDialog* page, BindingSet& bindings, const SyncCodeIds& ids) {
    // Unlike the Easy page's plain check box, this group also edits the four EAV/SAV code-word
    // pairs.
    FormGroup group(page, QStringLiteral("Sync Code Setting"));
    QCheckBox* check = group.Check(ids.check, QStringLiteral("Enable Sync Code (SAV/EAV)"));
    bindings.check(check, &sTQXSettingInfo2::SavEavFlag, true);
    // These arrays run in step with ids.eav and ids.sav; index i binds the (i+1)-th pair.
    const IntField eavFields[4] = {&sTQXSettingInfo2::Eav1_4_Val, &sTQXSettingInfo2::Eav2_4_Val,
                                   &sTQXSettingInfo2::Eav3_4_val, &sTQXSettingInfo2::Eav4_4_val};
    const IntField savFields[4] = {&sTQXSettingInfo2::Sav1_4_Val, &sTQXSettingInfo2::Sav2_4_Val,
                                   &sTQXSettingInfo2::Sav3_4_val, &sTQXSettingInfo2::Sav4_4_val};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* eav = nullptr;
        QLineEdit* sav = nullptr;
        // EditPair creates both edits and hands them back through eav and sav. The labels count
        // from 1: "EAV-1 4th" to "EAV-4 4th".
        group.EditPair(ids.eav[i], QStringLiteral("EAV-%1 4th").arg(i + 1), ids.sav[i],
                       QStringLiteral("SAV-%1 4th").arg(i + 1), &eav, &sav);
        // The code words are edited as hexadecimal text.
        bindings.hex(eav, eavFields[i]);
        bindings.hex(sav, savFields[i]);
    }
    return group;
}

} // namespace tqx::editors::parallel
