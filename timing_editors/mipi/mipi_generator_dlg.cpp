// MIPITimingGeneratorDlg: "MIPI Easy Timing Generator".
#include "mipi_generator_dlg.h"

#include "mipi_timing.h"

#include <QCheckBox>

namespace tqx::editors::mipi {

// The rows are added only after separate_ exists and has its control id.
MIPITimingGeneratorDlg::MIPITimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent)
    : TimingGeneratorDlg(ui, caption, QStringLiteral("MIPI Easy Timing Generator"), pixelFormatItems(),
                         parent),
      separate_(new QCheckBox(QStringLiteral("Separate HS/DE"), this)) {
    SetControlId(separate_, IDC_SEPARATE);

    AddResolutionRows();
    AddRateRows(QStringLiteral("xPCLK(148.5MHz)"));
    AddWideRow(separate_);
    AddStandardTimingRow();
    AddButtonRow();
}

// The base loads its members first; the caller sets m_separate and the other members before this
// call.
void MIPITimingGeneratorDlg::LoadControls() {
    TimingGeneratorDlg::LoadControls();
    separate_->setChecked(m_separate);
}

// m_separate changes only when the base accepts its controls, so a refused save leaves it as it
// was.
bool MIPITimingGeneratorDlg::SaveControls() {
    if (!TimingGeneratorDlg::SaveControls()) {
        return false;
    }
    m_separate = separate_->isChecked();
    return true;
}

} // namespace tqx::editors::mipi
