// ParallelTimingGeneratorDlg: "Parallel Easy Timing Generator".
#include "parallel_generator_dlg.h"

#include "tqx/editors/dialog_exchange.h"
#include "tqx/editors/field_binding.h"
#include "tqx/editors/text_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

namespace tqx::editors::parallel {

ParallelTimingGeneratorDlg::ParallelTimingGeneratorDlg(EditorUi& ui, const QString& caption, QWidget* parent)
    : QDialog(parent), ui_(ui), caption_(caption), width_(new QLineEdit(this)), height_(new QLineEdit(this)),
      frameRate_(new QLineEdit(this)), vBlank_(new QLineEdit(this)), pixelFormat_(new QComboBox(this)),
      bitWidth_(new QComboBox(this)), clock_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Parallel Easy Timing Generator"));
    pixelFormat_->addItems({QStringLiteral("YUV4:2:2 8bit"), QStringLiteral("RGB888")});
    bitWidth_->addItems({QStringLiteral("8 bit"), QStringLiteral("16 bit"), QStringLiteral("24 bit"),
                         QStringLiteral("32 bit")});
    width_->setObjectName(QStringLiteral("ctl%1").arg(IDC_WIDTH));
    height_->setObjectName(QStringLiteral("ctl%1").arg(IDC_HEIGHT));
    frameRate_->setObjectName(QStringLiteral("ctl%1").arg(IDC_FRAME_RATE));
    vBlank_->setObjectName(QStringLiteral("ctl%1").arg(IDC_VBLANK));
    pixelFormat_->setObjectName(QStringLiteral("ctl%1").arg(IDC_PIXEL_FORMAT));
    bitWidth_->setObjectName(QStringLiteral("ctl%1").arg(IDC_BIT_WIDTH));
    clock_->setObjectName(QStringLiteral("ctl%1").arg(IDC_CLOCK));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Video Resolution:"), this), 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), this), 0, 2);
    grid->addWidget(height_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pixel Format:"), this), 1, 0);
    grid->addWidget(pixelFormat_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Output Bit Width:"), this), 2, 0);
    grid->addWidget(bitWidth_, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pixel Clock(PCK):"), this), 3, 0);
    grid->addWidget(clock_, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Frame Rate:"), this), 4, 0);
    grid->addWidget(frameRate_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("FPS"), this), 4, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("V-Blank:"), this), 5, 0);
    grid->addWidget(vBlank_, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("xPCK"), this), 5, 2, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ParallelTimingGeneratorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 6, 0, 1, 4);
    // Tab follows the rows.
    QWidget* const order[] = {width_, height_, pixelFormat_, bitWidth_, clock_, frameRate_, vBlank_, buttons};
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void ParallelTimingGeneratorDlg::LoadControls() {
    width_->setText(formatDecimal(m_width));
    height_->setText(formatDecimal(m_height));
    frameRate_->setText(QString::number(m_frameRate, 'g', 15));
    vBlank_->setText(formatDecimal(m_vBlank));
    selectItemByIndex(pixelFormat_, m_pixelFormat);
    selectItemByIndex(bitWidth_, m_bitWidth);
    QStringList texts;
    for (const double clock : m_clocks) {
        texts << formatReal("%0.6f MHz", clock);
    }
    clock_->clear();
    clock_->addItems(texts);
    selectItemByIndex(clock_, m_clock);
}

bool ParallelTimingGeneratorDlg::SaveControls() {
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
    m_bitWidth = bitWidth_->currentIndex();
    m_clock = clock_->currentIndex();
    return true;
}

void ParallelTimingGeneratorDlg::accept() {
    if (SaveControls()) {
        QDialog::accept();
    }
}

} // namespace tqx::editors::parallel
