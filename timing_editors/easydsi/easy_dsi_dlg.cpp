// EasyDsiTimerDlg: the dialog of EasyDsiTimer.
#include "easy_dsi_dlg.h"

#include "tqx/editors/dialog_exchange.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/page_form.h"
#include "tqx/editors/text_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace tqx::editors::easydsi {

namespace {
const QString kCaption = QStringLiteral("EasyDsiTimer");
}

// Every field is filled before any signal is connected, so no preview runs during filling; one
// UpdatePreview at the end shows the first result. request_ holds the initial request until an
// accept succeeds.
EasyDsiTimerDlg::EasyDsiTimerDlg(EditorUi& ui, std::vector<double> rates, const DsiRequest& initial,
                                 QWidget* parent)
    : QDialog(parent), ui_(ui), rates_(std::move(rates)), request_(initial),
      width_(new NumberEdit(false, this)), height_(new NumberEdit(false, this)),
      frameRate_(new NumberEdit(false, this)), lanes_(new TqxComboBox(this)),
      pixelFormat_(new TqxComboBox(this)), hBlank_(new NumberEdit(false, this)),
      vBlank_(new NumberEdit(false, this)), result_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Easy DSI Timing Generator"));
    lanes_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    pixelFormat_->addItems({QStringLiteral("YCbCr422"), QStringLiteral("RGB888")});
    width_->setText(formatDecimal(initial.width));
    height_->setText(formatDecimal(initial.height));
    frameRate_->setText(QString::number(initial.frameRate, 'g', 12));
    // Lane counts 1 to 4 select items 0 to 3.
    lanes_->setCurrentIndex(initial.lanes - 1);
    pixelFormat_->setCurrentIndex(initial.rgb888 ? 1 : 0);
    hBlank_->setText(formatDecimal(initial.hBlank));
    vBlank_->setText(formatDecimal(initial.vBlank));
    // Plain text, so error texts are never read as markup.
    result_->setTextFormat(Qt::PlainText);
    result_->setWordWrap(true);
    result_->setMinimumWidth(320);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Video Resolution:"), this), row, 0);
    grid->addWidget(width_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), this), row, 2);
    grid->addWidget(height_, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Frame Rate:"), this), row, 0);
    grid->addWidget(frameRate_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("FPS"), this), row++, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Lane Count:"), this), row, 0);
    auto* laneCell = new QHBoxLayout; // the unit right after the list
    laneCell->addWidget(lanes_);
    laneCell->addWidget(new QLabel(QStringLiteral("Lane"), this));
    laneCell->addStretch(1);
    // The list and its unit share columns 1 to 3, and the stretch keeps them at the left.
    grid->addLayout(laneCell, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pixel Format:"), this), row, 0);
    grid->addWidget(pixelFormat_, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("H-Blank:"), this), row, 0);
    grid->addWidget(hBlank_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pixel"), this), row++, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("V-Blank:"), this), row, 0);
    grid->addWidget(vBlank_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Line"), this), row++, 2, 1, 2);
    // The result spans all four columns, just above the buttons.
    grid->addWidget(result_, row++, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes to this class's accept, which validates and computes before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &EasyDsiTimerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 4);

    for (QLineEdit* edit : {width_, height_, frameRate_, hBlank_, vBlank_}) {
        // Every keystroke and every list change recomputes the preview.
        connect(edit, &QLineEdit::textChanged, this, &EasyDsiTimerDlg::UpdatePreview);
    }
    for (QComboBox* list : {lanes_, pixelFormat_}) {
        connect(list, &QComboBox::currentIndexChanged, this, &EasyDsiTimerDlg::UpdatePreview);
    }
    UpdatePreview();
}

// All five texts are checked before anything is written, so on a non-number the request stays as
// it was. The lane count is the item index plus 1, and RGB888 is item 1.
bool EasyDsiTimerDlg::ReadControls(DsiRequest& request) const {
    if (!isDecimalText(width_->text()) || !isDecimalText(height_->text()) ||
        !isRealText(frameRate_->text()) || !isDecimalText(hBlank_->text()) ||
        !isDecimalText(vBlank_->text())) {
        return false;
    }
    request.width = parseDecimal(width_->text());
    request.height = parseDecimal(height_->text());
    request.frameRate = parseReal(frameRate_->text());
    request.lanes = lanes_->currentIndex() + 1;
    request.rgb888 = pixelFormat_->currentIndex() == 1;
    request.hBlank = parseDecimal(hBlank_->text());
    request.vBlank = parseDecimal(vBlank_->text());
    return true;
}

// The preview only shows text and stores nothing. For example, a byte clock of 100 MHz and 2000000
// clocks per frame show 100 × 1000000 / 2000000 = 50 fps.
void EasyDsiTimerDlg::UpdatePreview() {
    DsiRequest request;
    if (!ReadControls(request)) {
        result_->setText(QStringLiteral("Enter numbers in every field."));
        return;
    }
    const DsiTiming timing = computeDsiTiming(request, rates_);
    // When the computation fails, its own error text is shown instead.
    if (!timing.ok) {
        result_->setText(timing.error);
        return;
    }
    result_->setText(QStringLiteral("MIPI CLK Rate: %1 Mbps\nParallel PCLK: %2 MHz\n"
                                    "Line: %3 PCLK, Frame: %4 PCLK, %5 fps")
                         .arg(formatReal("%.3f", timing.laneRate), formatReal("%.3f", timing.byteClock))
                         .arg(timing.lineClocks)
                         .arg(timing.frameClocks)
                         .arg(formatReal("%.3f", timing.byteClock * 1000000.0 / timing.frameClocks)));
}

// The five read calls serve only as checks, each stopping at the first bad field. Their values are
// discarded, and ReadControls reads the fields again below.
void EasyDsiTimerDlg::accept() {
    int32_t integer = 0;
    double real = 0.0;
    if (!readIntegerEdit(this, ui_, kCaption, width_, integer) ||
        !readIntegerEdit(this, ui_, kCaption, height_, integer) ||
        !readRealEdit(this, ui_, kCaption, frameRate_, real) ||
        !readIntegerEdit(this, ui_, kCaption, hBlank_, integer) ||
        !readIntegerEdit(this, ui_, kCaption, vBlank_, integer)) {
        return;
    }
    DsiRequest request;
    ReadControls(request);
    const DsiTiming timing = computeDsiTiming(request, rates_);
    // A timing that cannot be computed keeps the dialog open and shows an error message.
    if (!timing.ok) {
        ui_.message(this, QMessageBox::Critical, QStringLiteral("Error"), timing.error);
        return;
    }
    // Only a successful accept replaces the kept request and timing.
    request_ = request;
    timing_ = timing;
    QDialog::accept();
}

} // namespace tqx::editors::easydsi
