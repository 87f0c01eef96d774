// TimingGeneratorDlg: the base of the Easy Timing Generator dialogs.
#include "tqx/editors/timing_generator_dlg.h"
#include "tqx/editors/page_form.h"

#include "tqx/editors/dialog_exchange.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/field_binding.h"
#include "tqx/editors/standard_timing_dlg.h"
#include "tqx/editors/text_form.h"

#include "timing/standard_timings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace tqx::editors {

// Every control is a child of the dialog, and the grid is built on the dialog, so the grid becomes
// the dialog's layout. The constructor places nothing in the grid: subclasses lay out their rows
// with the Add...Row methods, each taking the next grid row, and finish with AddButtonRow.
TimingGeneratorDlg::TimingGeneratorDlg(EditorUi& ui, QString caption, const QString& title,
                                       const QStringList& pixelFormats, QWidget* parent)
    : QDialog(parent), ui_(ui), caption_(std::move(caption)), width_(new NumberEdit(false, this)),
      height_(new NumberEdit(false, this)), frameRate_(new NumberEdit(false, this)),
      vBlank_(new NumberEdit(false, this)), pixelFormat_(new TqxComboBox(this)),
      standardButton_(new QPushButton(QStringLiteral("Standard timing..."), this)),
      standardLabel_(new QLabel(this)), grid_(new QGridLayout(this)) {
    setWindowTitle(title);
    pixelFormat_->addItems(pixelFormats);
    SetControlId(width_, IDC_WIDTH);
    SetControlId(height_, IDC_HEIGHT);
    SetControlId(frameRate_, IDC_FRAME_RATE);
    SetControlId(vBlank_, IDC_VBLANK);
    SetControlId(pixelFormat_, IDC_PIXEL_FORMAT);
    SetControlId(standardButton_, IDC_STANDARD_TIMING);
    // Only the user's own edits forget the mode; filling the edits does not.
    for (QLineEdit* edit : {width_, height_, frameRate_, vBlank_}) {
        connect(edit, &QLineEdit::textEdited, this, [this] { ForgetStandardTiming(); });
    }
    connect(standardButton_, &QPushButton::clicked, this, &TimingGeneratorDlg::OnStandardTiming);
    // Gives the label its text before the dialog is shown: either the remembered mode or the
    // "(none...)" text.
    ShowStandardTimingName();
}

// The object name is "ctl" followed by the decimal id; the id changes nothing else on the widget.
void TimingGeneratorDlg::SetControlId(QWidget* control, int id) {
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
}

// Width and height share one row, in columns 1 and 3 with the "x" between them, and the
// pixel-format list takes the next row. Both edits join the tab order, width first.
void TimingGeneratorDlg::AddResolutionRows() {
    grid_->addWidget(new QLabel(QStringLiteral("Video Resolution:"), this), row_, 0);
    grid_->addWidget(width_, row_, 1);
    grid_->addWidget(new QLabel(QStringLiteral("x"), this), row_, 2);
    grid_->addWidget(height_, row_, 3);
    ++row_;
    tabOrder_.insert(tabOrder_.end(), {width_, height_});
    AddListRow(QStringLiteral("Pixel Format:"), pixelFormat_);
}

void TimingGeneratorDlg::AddListRow(const QString& label, QComboBox* list) {
    grid_->addWidget(new QLabel(label, this), row_, 0);
    // The list spans columns 1 to 3, the full width beside its label.
    grid_->addWidget(list, row_, 1, 1, 3);
    ++row_;
    tabOrder_.push_back(list);
}

void TimingGeneratorDlg::AddRateRows(const QString& vBlankUnit) {
    // The frame rate is always in FPS; only the V-Blank unit comes from the subclass.
    AddUnitRow(QStringLiteral("Frame Rate:"), frameRate_, QStringLiteral("FPS"));
    AddUnitRow(QStringLiteral("V-Blank:"), vBlank_, vBlankUnit);
}

void TimingGeneratorDlg::AddUnitRow(const QString& label, QLineEdit* edit, const QString& unit) {
    grid_->addWidget(new QLabel(label, this), row_, 0);
    grid_->addWidget(edit, row_, 1);
    // The unit label fills columns 2 and 3, which leaves the edit alone in column 1.
    grid_->addWidget(new QLabel(unit, this), row_, 2, 1, 2);
    ++row_;
    tabOrder_.push_back(edit);
}

void TimingGeneratorDlg::AddWideRow(QWidget* control) {
    // The control has no label and spans all four columns.
    grid_->addWidget(control, row_, 0, 1, 4);
    ++row_;
    tabOrder_.push_back(control);
}

// The button and the name label share one full-width row, and the label's stretch of 1 gives it
// all the spare width. Only the button joins the tab order.
void TimingGeneratorDlg::AddStandardTimingRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(standardButton_);
    layout->addWidget(standardLabel_, 1);
    grid_->addWidget(row, row_, 0, 1, 4);
    ++row_;
    tabOrder_.push_back(standardButton_);
}

void TimingGeneratorDlg::OnStandardTiming() {
    StandardTimingDlg dialog(this);
    // The picker opens on the current standard mode, if one is set.
    if (m_standard) {
        dialog.Select(m_standard->standard, QString::fromStdString(timing::modeName(*m_standard)));
    }
    // Cancelling, or accepting with nothing chosen, leaves both the edits and the remembered mode
    // as they were.
    if (ui_.exec(dialog) != QDialog::Accepted) {
        return;
    }
    if (const auto chosen = dialog.Chosen()) {
        ApplyStandardTiming(*chosen);
    }
}

// Fills the four edits from the mode and then remembers the mode. For example, a mode with a vSync
// of 5 and an hTotal of 2200 clocks gives a V-Blank of 11000. setText does not emit textEdited, so
// these writes never reach ForgetStandardTiming.
void TimingGeneratorDlg::ApplyStandardTiming(const timing::VideoTiming& timing) {
    width_->setText(formatDecimal(timing.hActive));
    height_->setText(formatDecimal(timing.vActive));
    frameRate_->setText(QString::number(timing.frameRate(), 'g', 15));
    // V-Blank counts clocks: the VSYNC part of the frame.
    vBlank_->setText(formatDecimal(timing.vSync * timing.hTotal()));
    m_standard = timing;
    ShowStandardTimingName();
}

void TimingGeneratorDlg::ForgetStandardTiming() {
    // The label is rewritten only when a mode is actually dropped, not on every later keystroke.
    if (m_standard) {
        m_standard.reset();
        ShowStandardTimingName();
    }
}

void TimingGeneratorDlg::ShowStandardTimingName() {
    if (!m_standard) {
        standardLabel_->setText(QStringLiteral("(none: the generator's own timing)"));
        return;
    }
    // The label shows the standard's title, the mode name and the pixel clock in MHz, with up to
    // ten significant digits.
    standardLabel_->setText(
        QStringLiteral("%1 %2, %3 MHz")
            .arg(QString::fromUtf8(timing::timingStandardTitle(m_standard->standard).data()))
            .arg(QString::fromStdString(timing::modeName(*m_standard)))
            .arg(m_standard->pixelClockMHz(), 0, 'g', 10));
}

// This must be the last row added. The tab chain is built here from the controls added so far, so
// any rows added later stay out of it.
void TimingGeneratorDlg::AddButtonRow() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through this class's accept, which keeps the dialog open when a field fails to read.
    connect(buttons, &QDialogButtonBox::accepted, this, &TimingGeneratorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AddWideRow(buttons);
    // Links neighbours in the order they were added. With width, height, pixel format and the
    // buttons, focus runs width, height, pixel format, then buttons.
    for (size_t i = 1; i < tabOrder_.size(); ++i) {
        setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    }
}

// Shows the stored values. setText does not emit textEdited, so a remembered standard mode
// survives the load.
void TimingGeneratorDlg::LoadControls() {
    width_->setText(formatDecimal(m_width));
    height_->setText(formatDecimal(m_height));
    frameRate_->setText(QString::number(m_frameRate, 'g', 15));
    vBlank_->setText(formatDecimal(m_vBlank));
    selectItemByIndex(pixelFormat_, m_pixelFormat);
    ShowStandardTimingName();
}

// Reads all four edits into locals first and stops at the first one that fails, so a failure
// leaves every stored value unchanged.
bool TimingGeneratorDlg::SaveControls() {
    int32_t width = 0;
    int32_t height = 0;
    int32_t vBlank = 0;
    double frameRate = 0.0;
    if (!readIntegerEdit(this, ui_, caption_, width_, width) ||
        !readIntegerEdit(this, ui_, caption_, height_, height) ||
        !readRealEdit(this, ui_, caption_, frameRate_, frameRate) ||
        !readIntegerEdit(this, ui_, caption_, vBlank_, vBlank)) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;
    m_vBlank = vBlank;
    // The pixel format is stored as the item index, which is -1 when no item is current.
    m_pixelFormat = pixelFormat_->currentIndex();
    return true;
}

// The dialog closes with Accepted only after SaveControls succeeds; otherwise it stays open on the
// same values.
void TimingGeneratorDlg::accept() {
    if (SaveControls()) {
        QDialog::accept();
    }
}

} // namespace tqx::editors
