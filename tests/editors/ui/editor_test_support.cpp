// Test support for the editor widgets.
#include "editor_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace tqx::editors::test {

// Creates the application once per process: the static initialiser runs on the first call only,
// and later calls return at once. The QApplication is never deleted, so it lives until the program
// exits.
void ensureQtApp() {
    static QApplication* app = [] {
        // The offscreen platform is set only when the environment names none, so a run can still
        // choose another platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // argc and argv are static because QApplication keeps referring to them after it is
        // constructed.
        static int argc = 1;
        static char name[] = "editors_ui_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

std::vector<QWidget*> tabChain(QWidget* window, QWidget* start) {
    std::vector<QWidget*> chain;
    // Follows nextInFocusChain from the widget after start until the chain comes back to start or
    // ends at null, so start itself never appears in the result.
    for (QWidget* w = start->nextInFocusChain(); w != start && w != nullptr; w = w->nextInFocusChain()) {
        // Keeps only widgets Tab could land on in window: they take Tab focus, are enabled and
        // would be shown with it. Widgets with a focus proxy are dropped, and so are widgets of
        // other windows in the same chain.
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(window) &&
            w->focusProxy() == nullptr && w->window() == window) {
            chain.push_back(w);
        }
    }
    return chain;
}

QLineEdit* edit(TabDialog& page, int id) {
    return page.ControlAs<QLineEdit>(id);
}

QComboBox* list(TabDialog& page, int id) {
    return page.ControlAs<QComboBox>(id);
}

void ScriptedUi::message(QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    messages.push_back({icon, caption, text});
}

// The title is recorded even when no answer is queued. An empty queue returns an empty string,
// which callers read as a cancelled chooser.
QString ScriptedUi::saveFileName(QWidget*, const QString& title, const QString&) {
    fileTitles.push_back(title);
    if (fileAnswers.empty()) {
        return {};
    }
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedUi::openFileName(QWidget* parent, const QString& title, const QString& filter) {
    // Open and save choosers share one answer queue and one title list, so answers are used up in
    // call order whichever kind of chooser asks.
    return saveFileName(parent, title, filter);
}

// Every call counts as a shown dialog, even when no handler is queued.
int ScriptedUi::exec(QDialog& dialog) {
    ++dialogsShown;
    // The result is reset to Rejected first, so a handler that neither accepts nor rejects the
    // dialog yields Rejected.
    dialog.setResult(QDialog::Rejected);
    if (dialogHandlers.empty()) {
        return QDialog::Rejected;
    }
    auto handler = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    handler(dialog);
    return dialog.result();
}

TimingFileFixture::TimingFileFixture() {
    // A non-fatal check: a failed temporary folder is reported as a test failure, but the fixture
    // is still built.
    EXPECT_TRUE(dir_.isValid());
}

QString TimingFileFixture::path(const QString& name) const {
    return dir_.filePath(name);
}

QString TimingFileFixture::write(const QString& name, const QStringList& lines) {
    const QString file = path(name);
    QFile out(file);
    // Truncate lets the same name be written again with new lines. The QFile closes when it goes
    // out of scope, so the content is written before the path is returned.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("[TQXGenerator]\n");
    for (const QString& line : lines) {
        out.write(line.toUtf8() + "\n");
    }
    return file;
}

QByteArray TimingFileFixture::readAll(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    return in.readAll();
}

// Returns the value of the first line whose key matches, with the key trimmed and compared without
// regard to case. For example, "vclk1 = 74.25 " with key "VCLK1" gives "74.25". Lines with no '='
// (such as the section header) and lines starting with '=' are skipped.
QString TimingFileFixture::value(const QString& path, const QString& key) {
    const QList<QByteArray> lines = readAll(path).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && QString::fromUtf8(line.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            return QString::fromUtf8(line.mid(eq + 1)).trimmed();
        }
    }
    return {};
}

LoadedContext::LoadedContext(const QString& file, int boardKind, EditorUi& ui, const QString& programDir)
    : helper(CreateTQXControlHelper()) {
    // The load must return 0. The helper stays owned by this object, and the context only borrows
    // it through a raw pointer, so the context is valid only while this object lives.
    EXPECT_EQ(helper->LoadFile(nativePath(file).constData(), nativePath(file).constData(), boardKind), 0);
    context.helper = helper.get();
    context.timingFile = file;
    context.programDir = programDir;
    // Pages use this caption for their messages, and the MIPI warning test matches it.
    context.messageCaption = QStringLiteral("TestCaption");
    context.ui = &ui;
}

QStringList clockTableLines() {
    // Three "VCLK", two "VCLKM" and three "TXCLK" entries; the tests check list item counts
    // against these sizes.
    return {QStringLiteral("VCLK0=27"),     QStringLiteral("VCLK1=74.25"),  QStringLiteral("VCLK2=148.5"),
            QStringLiteral("VCLKM0=74.25"), QStringLiteral("VCLKM1=148.5"), QStringLiteral("TXCLK0=400"),
            QStringLiteral("TXCLK1=800"),   QStringLiteral("TXCLK2=1000")};
}

} // namespace tqx::editors::test

// Under LeakSanitizer: fontconfig keeps a cache for the life of the process, which is no leak of ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
