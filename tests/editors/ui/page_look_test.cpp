// How the editors look: output boxes that look read-only, fields sized for their numbers, windows that
// fit the screen, and the default and focused buttons marked plainly.
#include "editor_test_support.h"

#include "dsi_profile.h"
#include "mipi_profile.h"
#include "para_profile.h"

#include "tqx/editors/editor_style.h"
#include "tqx/editors/timer_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace tqx::editors;
using namespace tqx::editors::test;

namespace {

// The pixels of widget drawn exactly in colour.
int pixelsOf(QWidget& widget, const QColor& colour) {
    // Grabbing renders the widget as it is now. Every pixel of the image is compared by RGB only,
    // so alpha is ignored.
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(PageLook, OutputBoxesLookReadOnlyFieldsAreNotStretchedAndWindowsFitTheScreen) {
    ensureQtApp();
    TimingFileFixture files;
    ScriptedUi ui;
    // One file with the clock tables and a MIPI data rate serves every editor; each editor loads
    // it with its own board kind.
    const QString file = files.write(QStringLiteral("t.tqx"), clockTableLines() << "MIPIDataRate=800");
    // The ids of the edits expected to be read-only on a tab.
    const std::set<int> framePage = {1062, 1063, 1064, 1057, 1058};
    const struct {
        EditorProfile profile;
        std::vector<std::set<int>> readOnlyIds; // per tab
    } editors[] = {
        {parallel::makeParallelProfile(false, "1.0.1.3"),
         {{1143, 1144, 1145}, {1175, 1176, 1177}, framePage}},
        {parallel::makeParallelProfile(true, "1.0.1.2"), {{1143, 1144, 1145}, {1175, 1176, 1177}, framePage}},
        {mipi::makeMipiProfile("1.1.0.5"), {framePage}},
        {mipi::makeTqx06Profile("1.0.0.1"), {framePage}},
        {dsi::makeDsiProfile("1.2.0.2"), {{1062, 1063, 1064, 1057, 1058, 1213}}},
    };
    for (const auto& editor : editors) {
        const std::string name = editor.profile.caption.toStdString();
        LoadedContext loaded(file, editor.profile.boardKind, ui);
        CTimerDlg dialog(editor.profile, loaded.context);
        dialog.show();
        // The window, measured by its frame geometry, must be at most 1280 wide.
        EXPECT_LE(dialog.frameGeometry().width(), 1280) << name;
        EXPECT_LE(dialog.frameGeometry().height(), 1024 - 64) << name; // room for a desktop panel
        for (int tab = 0; tab < dialog.PageCount(); ++tab) {
            dialog.Tabs()->setCurrentIndex(tab);
            // Lets the newly shown tab handle its pending events before its palettes and sizes are
            // read.
            QApplication::processEvents();
            std::set<int> readOnly;
            for (QLineEdit* edit : dialog.Page(tab)->findChildren<QLineEdit*>()) {
                const QPalette colours = edit->palette();
                // An edit looks read-only when its Base colour equals its Window colour. This must
                // hold for exactly the read-only edits and for no others.
                const bool looksReadOnly = colours.color(QPalette::Base) == colours.color(QPalette::Window);
                EXPECT_EQ(looksReadOnly, edit->isReadOnly())
                    << name << " " << edit->objectName().toStdString();
                if (edit->isReadOnly()) {
                    // Object names are "ctl" followed by the id, so mid(3) gives the id to compare
                    // with the table.
                    readOnly.insert(edit->objectName().mid(3).toInt());
                }
                // An edit wider than its size hint has been stretched by its layout.
                EXPECT_LE(edit->width(), edit->sizeHint().width())
                    << name << " " << edit->objectName().toStdString();
            }
            EXPECT_EQ(readOnly, editor.readOnlyIds[static_cast<size_t>(tab)]) << name << " tab " << tab;
            for (QComboBox* list : dialog.Page(tab)->findChildren<QComboBox*>()) {
                EXPECT_LE(list->width(), list->sizeHint().width())
                    << name << " " << list->objectName().toStdString();
            }
        }
    }
}

TEST(PageLook, TheDefaultAndTheFocusedButtonAreMarkedInTheHighlightColour) {
    ensureQtApp();
    EditorStyle style(QStringLiteral("Fusion"));
    QDialog dialog;
    auto* save = new QPushButton(QStringLiteral("&SAVE SET"), &dialog);
    auto* apply = new QPushButton(QStringLiteral("&Apply"), &dialog);
    auto* layout = new QHBoxLayout(&dialog);
    for (QPushButton* button : {save, apply}) {
        button->setStyle(&style);
        layout->addWidget(button);
    }
    apply->setDefault(true);
    dialog.show();
    dialog.activateWindow();
    // Waiting for activation matters because the marks are measured in the Active highlight
    // colour.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const QColor highlight = dialog.palette().color(QPalette::Active, QPalette::Highlight);
    apply->setFocus(Qt::TabFocusReason);
    const int markedApply = pixelsOf(*apply, highlight);
    // A frame round the button takes more than twice its width in highlight pixels. A button that
    // is neither default nor focused must show fewer than a quarter of its width.
    EXPECT_GT(markedApply, 2 * apply->width()) << "the default button's frame";
    EXPECT_LT(pixelsOf(*save, highlight), apply->width() / 4);

    // The focused button takes Enter: it carries the marks, "&Apply" gives them up meanwhile.
    save->setFocus(Qt::TabFocusReason);
    EXPECT_GT(pixelsOf(*save, highlight), 2 * save->width());
    // Moving focus moves the marks: the default button must keep less than a quarter of what it
    // had.
    EXPECT_LT(pixelsOf(*apply, highlight), markedApply / 4);
}
