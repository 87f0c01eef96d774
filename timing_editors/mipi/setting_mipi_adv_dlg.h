// SettingMIPIAdvDlg: the MIPI CSI-2 page of MipiTimer ("TQX-MIPI") and Tqx06Timer ("TQX-06", with the
// virtual channel): the ten timing values, the parallel pixel clock, the link settings, external sync,
// byte swap and the MIPI Easy Timing Generator.
#pragma once

#include "tqx/editors/page_form.h"
#include "tqx/editors/timing_values_page.h"

namespace tqx::editors::mipi {

class MIPITimingGeneratorDlg;

struct MipiVariant {
    bool virtualChannel = false; // the TQX-06 / LZK-01 page adds "VC:"
};

class SettingMIPIAdvDlg : public TimingValuesPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 129,
        IDC_CLOCK = 1054,
        IDC_PIXEL_FORMAT = 1179,
        IDC_DATA_RATE = 1053,
        IDC_LANE_COUNT = 1178,
        IDC_CONTINUOUS_CLOCK = 1080,
        IDC_VIRTUAL_CHANNEL = 1180,
        IDC_GENERATOR = 1072,
    };

    SettingMIPIAdvDlg(const EditorContext& context, MipiVariant variant, QWidget* parent = nullptr);

    // "Easy Timing Generator...": runs the generator dialog once and applies its result.
    void OnEasyTimingGenerator();

protected:
    void RefillLists() override;

private:
    // The mode chosen with "Standard timing...", exactly, in the chosen pixel format.
    void ApplyStandardTiming(const MIPITimingGeneratorDlg& dialog);

    TqxComboBox* clockList_ = nullptr;
    TqxComboBox* pixelFormat_ = nullptr;
    TqxComboBox* dataRate_ = nullptr;
};

} // namespace tqx::editors::mipi
