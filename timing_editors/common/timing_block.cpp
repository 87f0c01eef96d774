// Control groups of the pages that edit the ten timing values directly.
#include "tqx/editors/timing_block.h"

#include "tqx/editors/int_math.h"
#include "tqx/editors/tab_dialog.h"
#include "tqx/editors/text_form.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tqx::editors {

// Builds the three groups and their edits. Each of the ten timing rows is bound before Width and
// Height, because the page fills them in that order.
TimingBlock::TimingBlock(TabDialog* page, BindingSet& bindings)
    : page_(page), active_(page, QStringLiteral("Active Video Setting")),
      outputGroup_(page, QStringLiteral("Output information")),
      timing_(page, QStringLiteral("Video Timing Setting")) {
    using S = sTQXSettingInfo2;
    const QString pclk = QStringLiteral("PCLK");
    const QString repeat = QStringLiteral("Repeat");

    width_ = active_.Edit(IDC_WIDTH, QStringLiteral("Width"), pclk, true);
    height_ = active_.Edit(IDC_HEIGHT, QStringLiteral("Height"), QStringLiteral("Line"), true);
    output_ = addOutputRows(outputGroup_, bindings, {IDC_FRAME_WIDTH, IDC_FRAME_HEIGHT, IDC_FPS}, pclk);

    // "DEPP" and "DEPR" are bound before "Width" and "Height", as the page fills them first.
    struct Row {
        const char* label;
        IntField field;
        int id;
        bool repeats;
    };
    // repeats marks the rows whose unit label is "Repeat" instead of "PCLK".
    const Row rows[] = {
        {"VSSP", &S::VSSP, IDC_VSSP, false}, {"VSPP", &S::VSPP, IDC_VSPP, false},
        {"HSSP", &S::HSSP, IDC_HSSP, false}, {"HSPP", &S::HSPP, IDC_HSPP, false},
        {"HSIP", &S::HSIP, IDC_HSIP, false}, {"HSPR", &S::HSPR, IDC_HSPR, true},
        {"DESP", &S::DESP, IDC_DESP, false}, {"DEPP", &S::DEPP, IDC_DEPP, false},
        {"DEIP", &S::DEIP, IDC_DEIP, false}, {"DEPR", &S::DEPR, IDC_DEPR, true},
    };
    for (const Row& row : rows) {
        QLineEdit* edit = timing_.Edit(row.id, QString::fromLatin1(row.label), row.repeats ? repeat : pclk);
        // Each edit is bound twice: once in the page's bindings and once in timingEdits_.
        bindings.decimal(edit, row.field);
        timingEdits_.decimal(edit, row.field);
    }
    // The edits exist only once the rows above are made.
    depp_ = page->ControlAs<QLineEdit>(IDC_DEPP); // NOLINT(cppcoreguidelines-prefer-member-initializer)
    depr_ = page->ControlAs<QLineEdit>(IDC_DEPR); // NOLINT(cppcoreguidelines-prefer-member-initializer)
    bindings.decimal(width_, &S::PicWidth);
    bindings.decimal(height_, &S::PicHeight);
}

void TimingBlock::ConnectRecalc(const std::function<void()>& recalc) {
    // DEPP and DEPR are left out here because their own handlers below call recalc and also mirror
    // into Width and Height.
    for (const int id : {IDC_WIDTH, IDC_HEIGHT, IDC_VSSP, IDC_VSPP, IDC_HSSP, IDC_HSPP, IDC_HSIP, IDC_HSPR,
                         IDC_DESP, IDC_DEIP}) {
        QObject::connect(page_->ControlAs<QLineEdit>(id), &QLineEdit::textChanged, page_,
                         [recalc] { recalc(); });
    }
    QObject::connect(depp_, &QLineEdit::textChanged, page_, [this, recalc] {
        recalc();
        // The mirror goes through parse and format, so "abc" shows as 0 and "007" as 7. Writing
        // width_ fires its own textChanged, and with it recalc a second time.
        width_->setText(formatDecimal(parseDecimal(depp_->text())));
    });
    QObject::connect(depr_, &QLineEdit::textChanged, page_, [this, recalc] {
        recalc();
        height_->setText(formatDecimal(parseDecimal(depr_->text())));
    });
}

// The blockers silence Width and Height while they are written, so the copy starts no recalc.
void TimingBlock::CopyDeToActive() {
    const QSignalBlocker blockWidth(width_);
    const QSignalBlocker blockHeight(height_);
    width_->setText(formatDecimal(parseDecimal(depp_->text())));
    height_->setText(formatDecimal(parseDecimal(depr_->text())));
}

double TimingBlock::FpsText() const {
    return parseReal(output_.fps->text());
}

FormGroup addExtSyncGroup(TabDialog* page, BindingSet& bindings) {
    FormGroup group(page, QStringLiteral("External Sync Mode"));
    QComboBox* mode = group.List(TimingBlock::IDC_EXT_MODE, QStringLiteral("Mode:"), extSyncModeItems());
    QComboBox* polarity =
        group.List(TimingBlock::IDC_EXT_POLARITY, QStringLiteral("Polarity:"), extSyncPolarityItems());
    QComboBox* stretch =
        group.List(TimingBlock::IDC_EXT_STRETCH, QStringLiteral("Stretch:"), extSyncStretchItems());
    bindings.extSync(mode, polarity, stretch, &sTQXSettingInfo2::ExtSyncMode);
    return group;
}

FormGroup addByteSwapGroup(TabDialog* page, BindingSet& bindings, bool rwp01) {
    FormGroup group(page, QStringLiteral("Byte Swap"));
    QComboBox* list = group.List(TimingBlock::IDC_BYTE_SWAP, QString(), byteSwapItems(rwp01));
    bindings.index(list, &sTQXSettingInfo2::ByteSwap, NoSelection::Zero, 4);
    return group;
}

// Returns 0 for a zero clock or a zero frame size instead of dividing. Example: 148.5 MHz over
// 2200 × 1125 = 2,475,000 clocks gives 60 fps.
double frameRate(double clockMHz, int32_t clocksPerFrame) {
    if (clockMHz == 0.0 || clocksPerFrame == 0) {
        return 0.0;
    }
    return clockMHz * 1000000.0 / static_cast<double>(clocksPerFrame);
}

} // namespace tqx::editors
