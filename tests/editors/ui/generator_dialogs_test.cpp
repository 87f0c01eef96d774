// The two Easy Timing Generator dialogs (parallel and MIPI) built on their shared frame: Tab follows the
// rows of each.
#include "editor_test_support.h"

#include "mipi_generator_dlg.h"
#include "parallel_generator_dlg.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tqx::editors;
using namespace tqx::editors::test;

TEST(GeneratorDialogs, TabOrderFollowsTheRows) {
    ensureQtApp();
    ScriptedUi ui;
    parallel::ParallelTimingGeneratorDlg parallelDialog(ui, QStringLiteral("ParaTimer"));
    mipi::MIPITimingGeneratorDlg mipiDialog(ui, QStringLiteral("MipiTimer"));
    const struct {
        TimingGeneratorDlg* dialog;
        int chainLength;       // the widgets after "Width", OK and Cancel included
        const char* rowsAfter; // the object names of the row controls after "Width"
    } cases[] = {
        // Width, height, pixel format, bit width, clock, frame rate, V-Blank, "Standard timing...", then
        // OK and Cancel.
        {&parallelDialog, 9, "ctl1082,ctl1179,ctl1180,ctl1181,ctl1084,ctl1085,ctl1190"},
        // Width, height, pixel format, frame rate, V-Blank, "Separate HS/DE", "Standard timing...", then OK
        // and Cancel.
        {&mipiDialog, 8, "ctl1082,ctl1179,ctl1084,ctl1085,ctl1000,ctl1190"},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (QWidget* w : tabChain(c.dialog, c.dialog->WidthEdit())) {
            names << w->objectName();
        }
        ASSERT_EQ(names.size(), c.chainLength) << c.rowsAfter;
        EXPECT_EQ(names.mid(0, c.chainLength - 2).join(QLatin1Char(',')).toStdString(), c.rowsAfter);
    }
}
