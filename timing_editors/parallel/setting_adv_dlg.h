// SettingAdvDlg: the "Advance" page: the ten timing values edited directly, with byte swap, 8-bit output
// lines, external sync and the Parallel Easy Timing Generator.
#pragma once

#include "parallel_variant.h"

#include "tqx/editors/field_binding.h"
#include "tqx/editors/page_form.h"
#include "tqx/editors/tab_dialog.h"
#include "tqx/editors/timing_block.h"

#include <memory>

class QComboBox;

namespace tqx::editors::parallel {

class ParallelTimingGeneratorDlg;

class SettingAdvDlg : public TabDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 129,
        IDC_VSYNC = 1200,
        IDC_HSYNC = 1202,
        IDC_BLANK_CODE = 1015,
        IDC_DCK_MODE = 1201,
        IDC_CLOCK = 1054,
        IDC_CLOCK_BITS = 1052,
        IDC_PIXEL_BITS = 1053,
        IDC_8BIT_MODE = 1055,
        IDC_SAV_EAV = 1080,
        IDC_EAV1 = 1085,
        IDC_EAV2 = 1086,
        IDC_EAV3 = 1087,
        IDC_EAV4 = 1088,
        IDC_SAV1 = 1089,
        IDC_SAV2 = 1090,
        IDC_SAV3 = 1091,
        IDC_SAV4 = 1092,
        IDC_GENERATOR = 1072,
    };

    SettingAdvDlg(const EditorContext& context, ParallelVariant variant, QWidget* parent = nullptr);
    ~SettingAdvDlg() override;

    void ShowPage() override;
    int StorePage() override;
    int RefreshPage() override;
    int Recalculate() override;
    void EnableRecalc(bool on) override { m_recalcEnabled = on; }
    int UpdateDerived() override;

    // "Easy Timing Generator...": runs the generator dialog (again after an error) and applies its result.
    void OnEasyTimingGenerator();

private:
    void FillControls();
    void PrefillGenerator(ParallelTimingGeneratorDlg& dialog) const;
    // false: the timing is impossible (the error has been shown).
    bool ApplyGenerator(const ParallelTimingGeneratorDlg& dialog);

    ParallelVariant variant_;
    BindingSet bindings_;
    std::unique_ptr<TimingBlock> timing_;
    QComboBox* clockList_ = nullptr;
    TqxComboBox* clockBits_ = nullptr;
    TqxComboBox* pixelBits_ = nullptr;
};

} // namespace tqx::editors::parallel
