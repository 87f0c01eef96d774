// StandardTimingDlg: picks a mode of the standard timing library.
#include "tqx/editors/standard_timing_dlg.h"

#include "tqx/editors/editor_ui.h"
#include "tqx/editors/page_form.h"

#include "timing/standard_timings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include <array>

namespace tqx::editors {

namespace {

// The position of each standard in this array is its index in the Standard list; FillModes and
// Select turn a list index back into a standard by indexing this array.
constexpr std::array kStandards = {timing::TimingStandard::Dmt, timing::TimingStandard::Cta,
                                   timing::TimingStandard::Cvt, timing::TimingStandard::CvtRb,
                                   timing::TimingStandard::CvtRb2};

} // namespace

// Warns only when clockList has no current item (index -1), meaning the clock the standard needs
// matched no table entry; with any item selected it returns silently. The clock prints with up to
// ten significant digits, so 148.5 shows as "148.5".
void warnIfClockUnlisted(QWidget* parent, EditorUi& ui, const QString& caption, const QComboBox& clockList,
                         double clockMHz, const QString& tableName, const QString& listLabel) {
    if (clockList.currentIndex() >= 0) {
        return;
    }
    ui.message(
        parent, QMessageBox::Warning, caption,
        QStringLiteral("The standard timing needs a pixel clock of %1 MHz, which the clock table (%2) of "
                       "the timing file does not list.\n\"%3\" is left empty and would be stored as 0: "
                       "add the clock to the table, or choose another one before applying.")
            .arg(clockMHz, 0, 'g', 10)
            .arg(tableName, listLabel));
}

// The Standard list is filled before its signal is connected, so adding the items triggers no
// FillModes; the explicit FillModes call at the end fills the first mode list.
StandardTimingDlg::StandardTimingDlg(QWidget* parent)
    : QDialog(parent), standard_(new TqxComboBox(this)), mode_(new TqxComboBox(this)),
      details_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Standard Timing"));
    standard_->setObjectName(QStringLiteral("ctl%1").arg(IDC_STANDARD));
    mode_->setObjectName(QStringLiteral("ctl%1").arg(IDC_MODE));
    for (const timing::TimingStandard standard : kStandards) {
        standard_->addItem(
            QString::fromUtf8(timing::timingStandardTitle(standard).data(),
                              static_cast<qsizetype>(timing::timingStandardTitle(standard).size())));
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Standard:"), this), 0, 0);
    grid->addWidget(standard_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mode:"), this), 1, 0);
    grid->addWidget(mode_, 1, 1);
    grid->addWidget(details_, 2, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 2);

    // These connections come after the items are added, so each later change of either list
    // refreshes the dependent list or the details text.
    connect(standard_, &QComboBox::currentIndexChanged, this, [this] { FillModes(); });
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { ShowDetails(); });
    standard_->setCurrentIndex(0);
    // Called directly because the first addItem into the empty list already made item 0 current,
    // so setCurrentIndex(0) changes nothing and emits no signal.
    FillModes();
}

// Rebuilds modes_ from the selected standard, keeping only progressive timings. The names put into
// mode_ follow modes_ index for index, which is what Chosen relies on.
void StandardTimingDlg::FillModes() {
    const int index = standard_->currentIndex();
    modes_.clear();
    if (index >= 0) {
        // The board outputs progressive frames only, so interlaced formats are not offered.
        for (const timing::VideoTiming& t : timing::standardTimings(kStandards[static_cast<size_t>(index)])) {
            if (!t.interlaced) {
                modes_.push_back(t);
            }
        }
    }
    QStringList names;
    for (const timing::VideoTiming& t : modes_) {
        names << QString::fromStdString(timing::modeName(t));
    }
    // modes_ is already rebuilt when clear() and addItems() emit currentIndexChanged. The
    // signalled ShowDetails therefore sees index -1 and clears the label, then sees index 0
    // pointing at the new first mode.
    mode_->clear();
    mode_->addItems(names);
    // -1 when the standard has no progressive mode, so Chosen is empty and the details label stays
    // blank.
    mode_->setCurrentIndex(modes_.empty() ? -1 : 0);
    // Needed when the list already sat at 0 after addItems, since that case emits no further
    // signal.
    ShowDetails();
}

// The pixel clock prints with up to ten significant digits and the frame rate with three decimals.
// Polarity shows as "+" or "-" from the sync-positive flags.
void StandardTimingDlg::ShowDetails() {
    const auto chosen = Chosen();
    if (!chosen) {
        details_->clear();
        return;
    }
    const timing::VideoTiming& t = *chosen;
    details_->setText(
        QStringLiteral("%1 MHz, %2 x %3 total, %4 fps\nH: %5 front porch, %6 sync (%7), %8 back porch\n"
                       "V: %9 front porch, %10 sync (%11), %12 back porch")
            .arg(t.pixelClockMHz(), 0, 'g', 10)
            .arg(t.hTotal())
            .arg(t.vTotal())
            .arg(t.frameRate(), 0, 'f', 3)
            .arg(t.hFrontPorch)
            .arg(t.hSync)
            .arg(t.hSyncPositive ? QStringLiteral("+") : QStringLiteral("-"))
            .arg(t.hBackPorch)
            .arg(t.vFrontPorch)
            .arg(t.vSync)
            .arg(t.vSyncPositive ? QStringLiteral("+") : QStringLiteral("-"))
            .arg(t.vBackPorch));
}

std::optional<timing::VideoTiming> StandardTimingDlg::Chosen() const {
    const int index = mode_->currentIndex();
    // Rejects -1, which occurs while the list is cleared or when there are no modes, and any index
    // past modes_.
    if (index < 0 || static_cast<size_t>(index) >= modes_.size()) {
        return std::nullopt;
    }
    return modes_[static_cast<size_t>(index)];
}

// A standard not in kStandards leaves the Standard list as it is. The mode is looked up by exact
// text among the modes now listed. On a miss it returns false and leaves the first mode of the
// refilled list selected.
bool StandardTimingDlg::Select(timing::TimingStandard standard, const QString& mode) {
    for (size_t i = 0; i < kStandards.size(); ++i) {
        if (kStandards[i] == standard) {
            standard_->setCurrentIndex(static_cast<int>(i));
        }
    }
    const int index = mode_->findText(mode);
    if (index < 0) {
        return false;
    }
    mode_->setCurrentIndex(index);
    return true;
}

} // namespace tqx::editors
