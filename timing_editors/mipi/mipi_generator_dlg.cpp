// MIPITimingGeneratorDlg: "MIPI Easy Timing Generator".
#include "mipi_generator_dlg.h"

#include "mipi_timing.h"

#include "tqx/editors/dialog_exchange.h"
#include "tqx/editors/field_binding.h"
#include "tqx/editors/text_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

namespace tqx::editors::mipi {

MIPITimingGeneratorDlg::MIPITimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent)
    : QDialog(parent), ui_(ui), caption_(caption), width_(new QLineEdit(this)), height_(new QLineEdit(this)),
      frameRate_(new QLineEdit(this)), vBlank_(new QLineEdit(this)), pixelFormat_(new QComboBox(this)),
      separate_(new QCheckBox(QStringLiteral("Separate HS/DE"), this)) {
    setWindowTitle(QStringLiteral("MIPI Easy Timing Generator"));
    pixelFormat_->addItems(pixelFormatItems());
    width_->setObjectName(QStringLiteral("ctl%1").arg(IDC_WIDTH));
    height_->setObjectName(QStringLiteral("ctl%1").arg(IDC_HEIGHT));
    frameRate_->setObjectName(QStringLiteral("ctl%1").arg(IDC_FRAME_RATE));
    vBlank_->setObjectName(QStringLiteral("ctl%1").arg(IDC_VBLANK));
    pixelFormat_->setObjectName(QStringLiteral("ctl%1").arg(IDC_PIXEL_FORMAT));
    separate_->setObjectName(QStringLiteral("ctl%1").arg(IDC_SEPARATE));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Video Resolution:"), this), 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), this), 0, 2);
    grid->addWidget(height_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pixel Format:"), this), 1, 0);
    grid->addWidget(pixelFormat_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Frame Rate:"), this), 2, 0);
    grid->addWidget(frameRate_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("FPS"), this), 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("V-Blank:"), this), 3, 0);
    grid->addWidget(vBlank_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("xPCLK(148.5MHz)"), this), 3, 2, 1, 2);
    grid->addWidget(separate_, 4, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MIPITimingGeneratorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 5, 0, 1, 4);
    // Tab follows the rows.
    QWidget* const order[] = {width_, height_, pixelFormat_, frameRate_, vBlank_, separate_, buttons};
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void MIPITimingGeneratorDlg::LoadControls() {
    width_->setText(formatDecimal(m_width));
    height_->setText(formatDecimal(m_height));
    frameRate_->setText(QString::number(m_frameRate, 'g', 15));
    vBlank_->setText(formatDecimal(m_vBlank));
    selectItemByIndex(pixelFormat_, m_pixelFormat);
    separate_->setChecked(m_separate);
}

bool MIPITimingGeneratorDlg::SaveControls() {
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
    m_pixelFormat = pixelFormat_->currentIndex();
    m_separate = separate_->isChecked();
    return true;
}

void MIPITimingGeneratorDlg::accept() {
    if (SaveControls()) {
        QDialog::accept();
    }
}

} // namespace tqx::editors::mipi
