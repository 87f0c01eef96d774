// The Color Bar dialog's widgets, filled from the frame bytes under the mouse.
#include "color_bar_dialog.h"

#include "bulk_data.h"
#include "color_bar_pixel.h"
#include "gen_option.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <optional>

namespace tqx::shell {

// options_ is a reference, so the options object must outlive the dialog.
CColorBarDialog::CColorBarDialog(std::function<CTQXBulkData*()> frames, const CGenOption& options,
                                 QWidget* parent)
    : QDialog(parent), frames_(std::move(frames)), options_(options), swatch_(new QFrame(this)) {
    setWindowTitle(QStringLiteral("Color Bar"));
    // Both tables are indexed by Field, so their order must match the enum.
    static constexpr std::array<const char*, FieldCount> kCaptions{
        "Mouse:", "R:", "G:", "B:", "Y:", "U:", "V:"};
    static constexpr std::array<const char*, FieldCount> kNames{"mouse", "r", "g", "b", "y", "u", "v"};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        fields_[i]->setReadOnly(true);
        // The Mouse field holds "x,y" and is wider than the single-number fields.
        fields_[i]->setMaximumWidth(i == Mouse ? 110 : 48);
    }
    swatch_->setObjectName(QStringLiteral("swatch"));
    swatch_->setFrameShape(QFrame::Box);
    swatch_->setMinimumSize(64, 64);
    swatch_->setAutoFillBackground(true);

    auto* layout = new QGridLayout(this);
    auto caption = [&](Field f) { return new QLabel(QString::fromLatin1(kCaptions[f]), this); };
    layout->addWidget(caption(Mouse), 0, 0);
    layout->addWidget(fields_[Mouse], 0, 1, 1, 3);
    // Each row pairs an RGB field with a YUV one (R|Y, G|U, B|V) in rows 1 to 3, captions in even
    // columns, edits in the odd ones.
    const std::array<std::array<Field, 2>, 3> rows{{{R, Y}, {G, U}, {B, V}}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            const Field f = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            layout->addWidget(caption(f), row + 1, 2 * column);
            layout->addWidget(fields_[f], row + 1, 2 * column + 1);
        }
    }
    // The swatch spans rows 0 to 3 in column 4, to the right of every field.
    layout->addWidget(swatch_, 0, 4, 4, 1);
    // A fixed size constraint keeps the dialog at its layout's size; it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The start state: position 0,0, all values 0, a black swatch.
    fields_[Mouse]->setText(QStringLiteral("0,0"));
    // The loop starts at R, so the Mouse field keeps "0,0".
    for (std::size_t i = R; i < fields_.size(); ++i)
        fields_[i]->setText(QStringLiteral("0"));
    setSwatch(0, 0, 0);
}

void CColorBarDialog::ShowPixel(QPoint point, QSize picture) {
    // The frame list is fetched anew each call, since the document replaces it at each analysis.
    CTQXBulkData* frames = frames_ ? frames_() : nullptr;
    // Only upper bounds are tested here; negative coordinates are turned away by pixelValues.
    if (frames == nullptr || point.x() >= picture.width() || point.y() >= picture.height())
        return;
    std::optional<PixelValues> values;
    // values stays empty unless the callback computes a pixel, and an empty result leaves every
    // field unchanged.
    frames->WithCurrentFrame([&](const CTQXBulkData::FrameView& view) {
        values = pixelValues(view.data, view.size, picture.width(), point.x(), point.y(),
                             options_.GetPictureType(), options_.GetMemoryAssign());
    });
    if (!values)
        return;
    fields_[Mouse]->setText(QStringLiteral("%1,%2").arg(values->x).arg(values->y));
    // The order matches the fields from R on, so fields_[R + i] is filled; for example i = 3
    // writes luma into Y.
    const std::array<int, 6> numbers{values->r, values->g, values->b, values->luma, values->cb, values->cr};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        fields_[R + i]->setText(QString::number(numbers[i]));
    setSwatch(values->r, values->g, values->b);
}

void CColorBarDialog::setSwatch(int r, int g, int b) {
    // autoFillBackground, set in the constructor, makes the Window colour fill the frame.
    QPalette palette = swatch_->palette();
    palette.setColor(QPalette::Window, QColor(r, g, b));
    swatch_->setPalette(palette);
}

} // namespace tqx::shell
