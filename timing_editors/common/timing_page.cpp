// TimingPage: the page cycle every editor page runs.
#include "tqx/editors/timing_page.h"

#include "tqx/editors/editor_context.h"
#include "tqx/editors/standard_timing_values.h"

#include "timing/achieved_clock.h"
#include "tqx/platform/profile.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QComboBox>
#include <QLineEdit>

namespace tqx::editors {

// Lists are refilled before the controls are filled, so the values shown can select items of the
// current lists. SetFlags runs last.
void TimingPage::ShowPage() {
    RefillLists();
    FillControls();
    SetFlags();
}

// Refills no lists and always reports 1.
int TimingPage::RefreshPage() {
    FillControls();
    return 1;
}

int TimingPage::StorePage() {
    bindings_.storeAll(*m_pInfo);
    return 1;
}

// While recalculation is not allowed, returns 0 and stores nothing. Otherwise the order matters:
// the bindings are stored into the record first, DeriveFrameSize reads those stored values, and
// UpdateDerived shows the result.
int TimingPage::Recalculate() {
    if (!RecalcAllowed()) {
        return 0;
    }
    StorePage();
    DeriveFrameSize(*m_pInfo);
    UpdateDerived();
    return 1;
}

void TimingPage::ShowRecordOutput() {
    ShowOutput(m_pInfo->FrmWidth, m_pInfo->FrmHeight, CTQXSettingHelper::CalculateFPS(m_pInfo));
}

void TimingPage::ShowOutput(int32_t frameWidth, int32_t frameHeight, double fps) {
    output_.show(frameWidth, frameHeight, fps);
    // The clock tables are read anew each time: they are small, and another program may have added a clock.
    std::error_code ec;
    const platform::Profile tables =
        platform::Profile::load(nativePath(Context().timingFile).toStdString(), ec);
    // Only the VCLK register type reads the Vclk table; every other type reads Vclkm.
    const timing::ClockTable table =
        PixelClockTable() == ePCLKRegisterType_VCLK ? timing::ClockTable::Vclk : timing::ClockTable::Vclkm;
    const AchievedClockNote note =
        describeAchievedClock(timing::achievedClock(ec ? nullptr : &tables, table, *m_pInfo), fps);
    output_.showClock(QString::fromStdString(note.tooltip), QString::fromStdString(note.warning));
}

void TimingPage::RecalcOnChange(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* edit : edits) {
        // textChanged also fires on setText, so filling these edits in code runs Recalculate as
        // well; whether that does anything then depends on RecalcAllowed.
        connect(edit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    }
}

void TimingPage::RecalcOnChange(std::initializer_list<QComboBox*> lists) {
    for (QComboBox* list : lists) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
    }
}

} // namespace tqx::editors
