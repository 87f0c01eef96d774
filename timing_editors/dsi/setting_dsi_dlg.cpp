// SettingMIPIAdvDlg of DsiTimer: the "TQX-06 DSI" page.
#include "setting_dsi_dlg.h"

#include "tqx/editors/clock_list.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/text_form.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>

namespace tqx::editors::dsi {

// For example, a value of 9 selects item 0, and a value of 7 selects no item.
int pixelFormatItemOnRefresh(int32_t value) {
    switch (value) {
    case 0:
    case 1:
        return value;
    case 5:
    case 8:
    case 9:
    case 10:
        return 0;
    default:
        return -1;
    }
}

SettingMIPIAdvDlg::SettingMIPIAdvDlg(const EditorContext& context, QWidget* parent)
    : TimingValuesPage(context, FillRate::PixelClock, parent) {
    using S = sTQXSettingInfo2;
    // The timing block comes first: its TimingGroup takes the Parallel PCLK edit, and its groups
    // head the first column.
    TimingBlock& timing = AddTimingBlock();
    parallelPclk_ = timing.TimingGroup().Edit(IDC_PARALLEL_PCLK, QStringLiteral("Parallel PCLK"),
                                              QStringLiteral("MHz"), true);

    FormGroup link(this, QStringLiteral("MIPI DSI Setting"));
    bindings_.index(link.List(IDC_VIDEO_MODE, QStringLiteral("Video Mode"),
                              {QStringLiteral("Non-burst mode with Sync Events"),
                               QStringLiteral("Non-burst mode with Sync Pulses")}),
                    &S::MIPIDSIVideoMode, NoSelection::MinusOne);
    pixelFormat_ = link.List(IDC_PIXEL_FORMAT, QStringLiteral("Pixel Format:"),
                             {QStringLiteral("YCbCr422"), QStringLiteral("RGB888")});
    bindings_.index(pixelFormat_, &S::MIPIPixelFormat, NoSelection::Keep);
    // Registered after the pixel-format binding, so it stores after it. Item 1 (RGB888) sets
    // ClockSize and ColorSize to 24; any other item sets ClockSize to 32 and ColorSize to 16.
    // Showing does nothing.
    bindings_.custom({[](const sTQXSettingInfo2&) {},
                      [list = pixelFormat_](sTQXSettingInfo2& info) {
                          const bool rgb = list->currentIndex() == 1;
                          info.ClockSize = rgb ? 24 : 32;
                          info.ColorSize = rgb ? 24 : 16;
                      }});
    // The rate list starts empty and RefillLists fills it. Through the binding below, a rate of
    // 800 Mbps gives a pixel clock of 100 MHz.
    rate_ = link.List(IDC_RATE, QStringLiteral("MIPI CLK Rate:"), {}, QStringLiteral("Mbps"));
    bindings_.realText(rate_, &S::MIPIDataRate, "%.3f", 800.0);
    // The pixel clock is not chosen: it follows the lane rate just stored.
    bindings_.custom(
        {[](const sTQXSettingInfo2&) {},
         [](sTQXSettingInfo2& info) { info.SysClock = info.MIPIDataRate * kByteClockPerLaneRate; }});
    bindings_.index(
        link.List(IDC_LANE_COUNT, QStringLiteral("Lane Count:"),
                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                  QStringLiteral("Lane")),
        &S::MIPILaneCount, NoSelection::MinusOne);
    bindings_.index(
        link.List(IDC_VIRTUAL_CHANNEL, QStringLiteral("VC:"),
                  {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
        &S::VirtualChannel, NoSelection::MinusOne);
    bindings_.check(link.Check(IDC_CONTINUOUS_CLOCK, QStringLiteral("Continuous Clock")),
                    &S::MIPIContinuousClock, false);
    blankingPacket_ = link.Check(IDC_BLANKING_PACKET, QStringLiteral("Blanking Packet"));
    QCheckBox* embeddedLine = link.Check(IDC_EMBEDDED_LINE, QStringLiteral("Embedded Line"));
    QCheckBox* eotp = link.Check(IDC_EOTP, QStringLiteral("EoTp"));
    // Shown only: ticked when the file carries embedded lines; nothing is stored from the three boxes.
    bindings_.custom({[box = blankingPacket_](const sTQXSettingInfo2& info) {
                          // The blocker keeps setChecked from emitting toggled while the value is
                          // shown.
                          const QSignalBlocker block(box);
                          box->setChecked(info.EmbLineCount1 != 0 || info.EmbLineCount2 != 0);
                      },
                      [](sTQXSettingInfo2&) {}});
    // All three boxes are disabled, so the user cannot change them.
    for (QCheckBox* box : {blankingPacket_, embeddedLine, eotp}) {
        box->setEnabled(false);
    }

    FormGroup extSync = addExtSyncGroup(this, bindings_);
    QStringList pins;
    // The items are GPIO0 to GPIO15.
    for (int i = 0; i < 16; ++i) {
        pins << QStringLiteral("GPIO%1").arg(i);
    }
    TqxComboBox* pinMux = extSync.List(IDC_PIN_MUX, QStringLiteral("Pin Mux:"), pins);
    // The list is disabled but is still bound to ExternalPinMpx.
    pinMux->setEnabled(false);
    bindings_.index(pinMux, &S::ExternalPinMpx, NoSelection::Keep);
    FormGroup byteSwap = addByteSwapGroup(this, bindings_, false);
    FormGroup tools(this, QString());
    QPushButton* generator = tools.Button(IDC_GENERATOR, QStringLiteral("Easy Timing Generator..."));
    // This button is disabled and is given no handler.
    tools.Button(IDC_SET_BY_TIME, QStringLiteral("Set by Time Value..."))->setEnabled(false);

    // Two columns: the timing groups on the left, and the link, external sync, byte swap and tool
    // groups on the right.
    layOutColumns(this, {{&timing.ActiveGroup(), &timing.OutputGroup(), &timing.TimingGroup()},
                         {&link, &extSync, &byteSwap, &tools}});

    // Video mode, pixel format, lane count, virtual channel, continuous clock, external sync and byte
    // swap do not recalculate; the next store reads them.
    RecalcOnChange({rate_});
    connect(generator, &QPushButton::clicked, this, &SettingMIPIAdvDlg::OnEasyTimingGenerator);
}

void SettingMIPIAdvDlg::RefillLists() {
    // Each VCLKM pixel clock is multiplied by 8 and shown with three decimals; for example, 100
    // MHz becomes "800.000".
    rateTexts_ = clockTexts(readPclkTable(Context().timingFile, ePCLKRegisterType_VCLKM), "%.3f", 8.0);
    refillList(rate_, rateTexts_);
}

int SettingMIPIAdvDlg::RefreshPage() {
    {
        // Signals are blocked so that writing this edit triggers no handler.
        const QSignalBlocker block(parallelPclk_);
        parallelPclk_->setText(formatReal("%lf", m_pInfo->MIPIDataRate * kByteClockPerLaneRate));
    }
    // ShowControls selects a pixel format from its binding; the next line replaces that choice
    // with pixelFormatItemOnRefresh's item.
    ShowControls();
    selectItemByIndex(pixelFormat_, pixelFormatItemOnRefresh(m_pInfo->MIPIPixelFormat));
    ShowFrameValues();
    return 1;
}

// Shows SysClock, which the store derived from the lane rate, with three decimals; the blocker
// keeps this write from emitting signals.
int SettingMIPIAdvDlg::UpdateDerived() {
    TimingValuesPage::UpdateDerived();
    const QSignalBlocker block(parallelPclk_);
    parallelPclk_->setText(formatReal("%.3f", m_pInfo->SysClock));
    return 1;
}

void SettingMIPIAdvDlg::OnEasyTimingGenerator() {
    // Recalculation stays off for the whole run and is turned back on only at the end.
    EnableRecalc(false);
    const QString name = QString::fromLatin1(kEasyDsiTimerProgram);
    const QString program = QDir(Context().programDir).filePath(name);
    if (!QFileInfo(program).isFile()) {
        Context().ui->message(this, QMessageBox::Critical, Context().messageCaption,
                              QStringLiteral("Execution module [%1] does not exist.").arg(name));
    } else {
        // Pending events are handled before the blocking wait below.
        QCoreApplication::processEvents();
        QProcess process;
        // The helper program's output goes to the editor's own standard output and error.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {Context().timingFile});
        // The editor waits without a time limit and does not react meanwhile; the exit code is not used.
        if (!process.waitForStarted(-1)) {
            Context().ui->message(this, QMessageBox::Critical, Context().messageCaption,
                                  QStringLiteral("Execution module [%1] could not be started.").arg(name));
        } else {
            process.waitForFinished(-1);
        }
    }

    // This is reached even when the program was missing or did not start, so the file is reloaded
    // in every case.
    RefillLists();
    ShowControls();
    // Any nonzero return from LoadFile counts as a failed load; the page then keeps what
    // ShowControls showed.
    if (Context().helper->LoadFile(nativePath(Context().timingFile).constData(), nullptr, -1) != 0) {
        Context().ui->message(this, QMessageBox::Warning, Context().messageCaption,
                              QStringLiteral("Error: Setting File Open Failed"));
    } else {
        // RefreshPage runs with recalculation off so that its writes do not recalculate; a single
        // Recalculate then stores the loaded values.
        EnableRecalc(false);
        RefreshPage();
        EnableRecalc(true);
        Recalculate();
    }
    // Frame values are shown whether or not the load succeeded.
    ShowFrameValues();
    EnableRecalc(true);
}

} // namespace tqx::editors::dsi
