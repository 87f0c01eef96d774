// TimingPage: the page cycle every editor page runs.
#include "tqx/editors/timing_page.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QComboBox>
#include <QLineEdit>

namespace tqx::editors {

void TimingPage::ShowPage() {
    RefillLists();
    FillControls();
    SetFlags();
}

int TimingPage::RefreshPage() {
    FillControls();
    return 1;
}

int TimingPage::StorePage() {
    bindings_.storeAll(*m_pInfo);
    return 1;
}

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
    output_.show(m_pInfo->FrmWidth, m_pInfo->FrmHeight, CTQXSettingHelper::CalculateFPS(m_pInfo));
}

void TimingPage::RecalcOnChange(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* edit : edits) {
        connect(edit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    }
}

void TimingPage::RecalcOnChange(std::initializer_list<QComboBox*> lists) {
    for (QComboBox* list : lists) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
    }
}

} // namespace tqx::editors
