// TimingValuesPage: the base of the pages that edit the ten timing values directly (the parallel
// Advance page and the MIPI, TQX-06 and DSI pages). The frame size is HSIP + HSPP by VSPP + VSSP;
// filling shows the controls, copies "DEPP"/"DEPR" into "Width"/"Height" and shows the frame values.
#pragma once

#include "tqx/editors/timing_block.h"
#include "tqx/editors/timing_page.h"

#include <functional>
#include <memory>

namespace tqx::editors {

class TimingValuesPage : public TimingPage {
    Q_OBJECT
public:
    // The frame rate that filling shows: the library's, or the pixel clock over VSSP + VSPP clocks.
    enum class FillRate { Library, PixelClock };

    ~TimingValuesPage() override;

    // Shows the record's frame size and the library's frame rate.
    int UpdateDerived() override;

protected:
    TimingValuesPage(const EditorContext& context, FillRate fillRate, QWidget* parent);

    // Builds the timing block at this point of the page's reading order and wires its live recalculation.
    TimingBlock& AddTimingBlock();
    TimingBlock& Timing() const { return *timing_; }

    void FillControls() override;
    void DeriveFrameSize(sTQXSettingInfo2& info) override;

    // Every control from the record, "Width"/"Height" from "DEPP"/"DEPR", then UpdateDerived.
    void ShowControls();
    // The output boxes from the ten timing values and the fill rate.
    void ShowFrameValues();
    // Shows a generator's result already in the record: fillEdits (if any) and the timing edits are
    // filled without live recalculation, then the page recalculates once, which gives the same end state
    // as recalculating after every single edit.
    void ShowGenerated(const std::function<void()>& fillEdits = {});

private:
    FillRate fillRate_;
    std::unique_ptr<TimingBlock> timing_;
};

} // namespace tqx::editors
