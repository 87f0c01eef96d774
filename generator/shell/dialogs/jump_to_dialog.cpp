// The Jump To dialog's widgets and their binding to the document's frame moves.
#include "jump_to_dialog.h"

#include "jump_to_number.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace tqx::shell {

CJumpToDialog::CJumpToDialog(JumpToTarget target, QWidget* parent)
    : QDialog(parent), target_(std::move(target)), slider_(new QSlider(Qt::Horizontal, this)),
      frame_(new QLineEdit(this)), maximum_(new QLabel(QStringLiteral("100"), this)) {
    setWindowTitle(QStringLiteral("JumpTo"));
    setAttribute(Qt::WA_DeleteOnClose);
    slider_->setObjectName(QStringLiteral("slider"));
    frame_->setObjectName(QStringLiteral("frame"));
    maximum_->setObjectName(QStringLiteral("maximum"));

    // Kept at least 1 so the slider's range is never empty: with totalFrames 0 the range is 1..1,
    // while the label still shows 0.
    const int total = std::max(target_.totalFrames, 1);
    slider_->setRange(1, total);
    slider_->setMinimumWidth(280);
    // A page step is a tenth of the frames, at least one: 250 frames give 25, and 5 frames give 1.
    slider_->setPageStep(std::max(total / 10, 1));
    maximum_->setText(QString::number(target_.totalFrames));
    // currentFrame counts from 0 and the dialog counts from 1: current 9 of 100 shows 10. A
    // current frame outside the list is pulled into 1..total.
    const int current = std::clamp(target_.currentFrame + 1, 1, total);
    slider_->setValue(current);
    frame_->setText(QString::number(current));
    frame_->setMaximumWidth(100);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("1"), this), 0, 0);
    layout->addWidget(slider_, 0, 1);
    layout->addWidget(maximum_, 0, 2);
    auto* frameLabel = new QLabel(QStringLiteral("&Frame"), this);
    frameLabel->setBuddy(frame_);
    auto* frameRow = new QHBoxLayout;
    frameRow->addStretch(1);
    frameRow->addWidget(frameLabel);
    frameRow->addWidget(frame_);
    frameRow->addStretch(1);
    layout->addLayout(frameRow, 1, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(slider_, frame_);

    // Connected only after the initial value is set, so opening the dialog moves no frame.
    connect(slider_, &QSlider::valueChanged, this, &CJumpToDialog::onSliderMoved);
    connect(frame_, &QLineEdit::textEdited, this, &CJumpToDialog::onFrameEdited);
    frame_->setFocus();
    frame_->selectAll();
}

// The blocker mutes the edit while its text follows the slider. The position is turned back into a
// 0-based index for the document.
void CJumpToDialog::onSliderMoved(int position) {
    {
        const QSignalBlocker quiet(frame_);
        frame_->setText(QString::number(position));
    }
    if (target_.goToFrame)
        target_.goToFrame(position - 1);
}

// jumpNumber limits the typed number to 1..total: with 100 frames, "250" gives frame 100 and "0"
// gives 1, each with rewrite set.
void CJumpToDialog::onFrameEdited(const QString& text) {
    const JumpNumber n = jumpNumber(text.toStdString(), target_.totalFrames);
    if (n.rewrite) {
        const QSignalBlocker quiet(frame_);
        frame_->setText(QString::number(n.frame));
        // The corrected number is selected, so the next digit typed replaces it.
        frame_->selectAll();
    }
    if (target_.goToFrame)
        target_.goToFrame(n.frame - 1);
    // Muted so that setValue does not run onSliderMoved, which would move to the same frame a
    // second time and overwrite the edit.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(n.frame);
}

} // namespace tqx::shell
