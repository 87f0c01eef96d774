// editors_page_shots: saves a picture of every page of every timing editor, of their dialogs and of the
// focused and default buttons, for looking at the layouts (run it under a virtual display).
#include "dsi_profile.h"
#include "easy_dsi_dlg.h"
#include "mipi_generator_dlg.h"
#include "mipi_profile.h"
#include "para_profile.h"
#include "parallel_generator_dlg.h"

#include "tqx/editors/editor_context.h"
#include "tqx/editors/editor_style.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/standard_timing_dlg.h"
#include "tqx/editors/timer_dialog.h"
#include "tqx/qt/about_dialog.h"

#include <TQX09USB30/TQXSettingHelper.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace tqx::editors;

namespace {

// A 1080p timing with the clock tables, as a board's timing file holds it.
const char* const kTiming = "[TQXGenerator]\n"
                            "VCLK0=27\nVCLK0_VAL=27,1,1,1,20\nVCLK1=74.25\nVCLK1_VAL=36,1,33,40,8\n"
                            "VCLK2=148.5\nVCLK2_VAL=36,1,33,40,4\nVCLKM0=74.25\nVCLKM0_VAL=297,2,1,1,40\n"
                            "VCLKM1=148.5\nVCLKM1_VAL=297,2,1,1,20\n"
                            "TXCLK0=400\nTXCLK1=800\nTXCLK2=1000\n"
                            "PicWidth=1920\nPicHeight=1080\nHBlank=280\nVBlank=45\nHFP=88\nHBP=148\n"
                            "VFP=4\nVBP=36\nSysClock=148.5\nClockSize=16\nColorSize=16\nSyncCode=1\n"
                            "VSSP=99000\nVSPP=2376000\nHSSP=280\nHSPP=1920\nHSPR=1125\nHSIP=280\n"
                            "DESP=99280\nDEPP=1920\nDEIP=280\nDEPR=1080\nFrmWidth=2200\nFrmHeight=1125\n"
                            "MIPIDataRate=1188\nMIPILaneCount=3\nMIPIPixelFormat=1\nEmbLineCount1=1\n";

// Every prompt is answered as if it were cancelled: messages are dropped, file names come back
// empty and nested dialogs are rejected. Because of this no modal window can stop the unattended
// run.
class SilentUi final : public EditorUi {
public:
    void message(QWidget*, QMessageBox::Icon, const QString&, const QString&) override {}
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return QDialog::Rejected; }
};

// Pending events are processed before the grab, so a tab switch or focus change made just before
// shows in the picture. The path and widget size are printed for each file written.
void save(QWidget* widget, const QString& dir, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    std::printf("%s %dx%d\n", qPrintable(path), widget->width(), widget->height());
}

// The dialog is shown and activated so that it is laid out and focused. It is hidden again after
// the grab so it does not linger behind the next shot.
void shootDialog(QDialog& dialog, const QString& dir, const QString& name) {
    dialog.show();
    dialog.activateWindow();
    save(&dialog, dir, name);
    dialog.hide();
}

} // namespace

// Pictures go to the first argument, or to the current directory when none is given. The timing
// file lives in a temporary directory that is removed when work goes out of scope.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installEditorStyle(app);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("TQXGenerator.tqx"));
    QFile out(file);
    // Every editor below loads this file, so a failed open or write ends the run with exit code 1.
    if (!out.open(QIODevice::WriteOnly) || out.write(kTiming) < 0) {
        std::fprintf(stderr, "cannot write the timing file\n");
        return 1;
    }
    out.close();

    SilentUi ui;
    const struct {
        const char* name;
        EditorProfile profile;
    } editors[] = {
        {"ParaTimer", parallel::makeParallelProfile(false, QStringLiteral("1.0.1.3"))},
        {"RwpTimer", parallel::makeParallelProfile(true, QStringLiteral("1.0.1.2"))},
        {"MipiTimer", mipi::makeMipiProfile(QStringLiteral("1.1.0.5"))},
        {"Tqx06Timer", mipi::makeTqx06Profile(QStringLiteral("1.0.0.1"))},
        {"DsiTimer", dsi::makeDsiProfile(QStringLiteral("1.2.0.2"))},
    };
    // Each editor gets a fresh helper, loaded from the same file with its profile's board kind,
    // and a context pointing at that file and the temporary directory. One picture is saved per
    // tab, named editor-tabindex.
    for (const auto& editor : editors) {
        HelperPtr helper(CreateTQXControlHelper());
        helper->LoadFile(nativePath(file).constData(), nativePath(file).constData(),
                         editor.profile.boardKind);
        EditorContext context;
        context.helper = helper.get();
        context.timingFile = file;
        context.programDir = work.path();
        context.messageCaption = editor.profile.messageCaption;
        context.ui = &ui;
        CTimerDlg dialog(editor.profile, context);
        dialog.show();
        dialog.activateWindow();
        for (int tab = 0; tab < dialog.PageCount(); ++tab) {
            dialog.Tabs()->setCurrentIndex(tab);
            save(&dialog, outDir, QStringLiteral("%1-%2").arg(QString::fromLatin1(editor.name)).arg(tab));
        }
        // Keyboard focus on a push button: it takes Enter, and "&Apply" gives up the default look meanwhile.
        dialog.Button(CTimerDlg::IDC_SAVE_SET)->setFocus(Qt::TabFocusReason);
        save(&dialog, outDir, QStringLiteral("%1-focus").arg(QString::fromLatin1(editor.name)));
        dialog.hide();
    }

    // The dialog's members are set directly and then LoadControls copies them into the controls,
    // so the shot shows these values.
    parallel::ParallelTimingGeneratorDlg parallelGenerator(ui, QStringLiteral("ParaTimer"));
    parallelGenerator.m_width = 1920;
    parallelGenerator.m_height = 1080;
    parallelGenerator.m_frameRate = 60.0;
    parallelGenerator.m_clocks = {27.0, 74.25, 148.5};
    parallelGenerator.m_clock = 2;
    parallelGenerator.m_bitWidth = 1;
    parallelGenerator.m_pixelFormat = 0;
    parallelGenerator.LoadControls();
    shootDialog(parallelGenerator, outDir, QStringLiteral("ParallelGenerator"));

    // "Standard timing..." and what it fills in.
    StandardTimingDlg chooser;
    // The DMT 1920x1080@60 entry is preselected. Chosen yields a timing only when one is selected,
    // and in that case the generator is filled from it and shot a second time.
    chooser.Select(tqx::timing::TimingStandard::Dmt, QStringLiteral("1920x1080@60"));
    shootDialog(chooser, outDir, QStringLiteral("StandardTiming"));
    if (const auto chosen = chooser.Chosen()) {
        parallelGenerator.ApplyStandardTiming(*chosen);
    }
    shootDialog(parallelGenerator, outDir, QStringLiteral("ParallelGeneratorStandard"));

    // The MIPI generator is set up the same way: members are set first, then LoadControls.
    mipi::MIPITimingGeneratorDlg mipiGenerator(ui, QStringLiteral("MipiTimer"));
    mipiGenerator.m_width = 1920;
    mipiGenerator.m_height = 1080;
    mipiGenerator.m_frameRate = 60.0;
    mipiGenerator.m_pixelFormat = 1;
    mipiGenerator.LoadControls();
    shootDialog(mipiGenerator, outDir, QStringLiteral("MipiGenerator"));

    // A clock the table does not list: the warning line under the output boxes of ParaTimer's Advance page.
    {
        // The timing file is overwritten with SysClock 173, a clock that matches no VCLK entry.
        // offFile closes at the end of this block, so the new text is on disk before the helper
        // below loads it.
        QFile offFile(file);
        const QByteArray offTiming = QByteArray(kTiming).replace("SysClock=148.5", "SysClock=173");
        if (!offFile.open(QIODevice::WriteOnly) || offFile.write(offTiming) < 0) {
            std::fprintf(stderr, "cannot write the timing file\n");
            return 1;
        }
    }
    {
        // A fresh helper and dialog load the changed file, so the Advance page at tab index 2 is
        // built from the unlisted clock.
        const EditorProfile profile = parallel::makeParallelProfile(false, QStringLiteral("1.0.1.3"));
        HelperPtr helper(CreateTQXControlHelper());
        helper->LoadFile(nativePath(file).constData(), nativePath(file).constData(), profile.boardKind);
        EditorContext context;
        context.helper = helper.get();
        context.timingFile = file;
        context.programDir = work.path();
        context.messageCaption = profile.messageCaption;
        context.ui = &ui;
        CTimerDlg dialog(profile, context);
        dialog.show();
        dialog.activateWindow();
        dialog.Tabs()->setCurrentIndex(2);
        save(&dialog, outDir, QStringLiteral("ParaTimer-clock-warning"));
    }

    // The Easy DSI dialog is built with the rates 594 and 1188 and a default-constructed request.
    easydsi::EasyDsiTimerDlg easyDsi(ui, {594.0, 1188.0}, easydsi::DsiRequest{});
    shootDialog(easyDsi, outDir, QStringLiteral("EasyDsiTimer"));

    // The About text comes from the MIPI profile, and the version line is built from its
    // fileVersion.
    const EditorProfile mipiProfile = mipi::makeMipiProfile(QStringLiteral("1.1.0.5"));
    tqx::qt::AboutContent aboutContent;
    aboutContent.caption = mipiProfile.aboutCaption;
    aboutContent.programText = mipiProfile.aboutText;
    aboutContent.versionText = QStringLiteral("Timing File Editor %1").arg(mipiProfile.fileVersion);
    tqx::qt::CAboutDlg about(aboutContent);
    shootDialog(about, outDir, QStringLiteral("About"));
    return 0;
}
