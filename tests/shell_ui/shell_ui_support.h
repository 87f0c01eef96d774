// Test support for the main window: the offscreen application and a window on a small clip.
#pragma once

#include "fixtures.h"
#include "generator_doc.h"
#include "main_frame.h"

#include <tqx/qt/user_prompts.h>

#include <QDialog>

#include <deque>
#include <functional>
#include <memory>

namespace tqx::shell::test {

// The one QApplication of the test program, on the offscreen platform.
void ensureQtApp();

// Prompts answered from a script: each modal dialog goes to the next handler, whose return value is the
// dialog's result (none queued: rejected); file choosers answer from a queue.
class ScriptedPrompts final : public qt::UserPrompts {
public:
    void message(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override {
        messages.push_back(text);
    }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return next(); }
    QString openFileName(QWidget*, const QString&, const QString&) override { return next(); }
    int exec(QDialog& dialog) override {
        dialogTitles.push_back(dialog.windowTitle());
        if (handlers.empty())
            return QDialog::Rejected;
        auto handler = std::move(handlers.front());
        handlers.pop_front();
        return handler(dialog);
    }

    std::deque<std::function<int(QDialog&)>> handlers;
    std::deque<QString> files;
    std::vector<QString> messages;
    std::vector<QString> dialogTitles;

private:
    QString next() {
        if (files.empty())
            return {};
        QString file = files.front();
        files.pop_front();
        return file;
    }
};

// A main window on a document whose options file, window settings and program folder lie in a
// temporary folder that also holds "clip.frm": three 4 x 2 YUY2 frames.
class WindowFixture {
public:
    explicit WindowFixture(const std::string& options = "PictureType=0\nViewPlaySpeed=100000\n");
    ~WindowFixture();

    // Makes the window (again, after closeWindow()).
    CMainFrame& openWindow();
    // Destroys the window, which writes its settings.
    void closeWindow();

    std::string file(const std::string& name) const { return dir.file(name); }

    framesource::test::TempDir dir;
    framesource::test::RecordingSink sink;
    ScriptedPrompts prompts;
    std::unique_ptr<CTQXGeneratorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace tqx::shell::test
