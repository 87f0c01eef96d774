// SettingAdvDlg: the "Advance" page: the ten timing values edited directly, with byte swap, 8-bit output
// lines, external sync and the Parallel Easy Timing Generator.
#pragma once

#include "parallel_variant.h"

#include "tqx/editors/page_form.h"
#include "tqx/editors/timing_values_page.h"

class QComboBox;

namespace tqx::editors::parallel {

class ParallelTimingGeneratorDlg;

class SettingAdvDlg : public TimingValuesPage {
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

    // "Easy Timing Generator...": runs the generator dialog (again after an error) and applies its result.
    void OnEasyTimingGenerator();

protected:
    void RefillLists() override;
    ePCLKRegisterType PixelClockTable() const override { return variant_.clockTable(); }

private:
    void PrefillGenerator(ParallelTimingGeneratorDlg& dialog) const;
    // false: the timing is impossible (the error has been shown).
    bool ApplyGenerator(const ParallelTimingGeneratorDlg& dialog);
    // The mode chosen with "Standard timing...", exactly; false (after a message) when the bus does not
    // carry one pixel per clock.
    bool ApplyStandardTiming(const ParallelTimingGeneratorDlg& dialog);

    ParallelVariant variant_;
    QComboBox* clockList_ = nullptr;
    TqxComboBox* clockBits_ = nullptr;
    TqxComboBox* pixelBits_ = nullptr;
};

} // namespace tqx::editors::parallel
