// The Qt programs' message sink: icons, and messages from worker threads reaching the user-interface thread.
#include "qt_app.h"
#include "tqx/qt/message_box_sink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tqx::qt {
namespace {

// A UserPrompts that puts nothing on screen. message() records each box it is asked for, and the
// file and dialog prompts answer empty or 0, so the sink can be tested without a display.
class RecordingPrompts final : public UserPrompts {
public:
    void message(QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text) override {
        // The caller's thread id is recorded so the test can show that a worker's message was
        // shown on the thread that processes events.
        shown.push_back({icon, caption, text, std::this_thread::get_id()});
    }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }

    struct Shown {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        std::thread::id thread;
    };
    // Filled in call order. The test reads it by index, and only from its own thread after the
    // worker has joined.
    std::vector<Shown> shown;
};

TEST(MessageBoxSink, ShowsOnTheUserInterfaceThreadWhoeverSends) {
    // The QApplication has to exist before processEvents below can deliver the worker's queued
    // message.
    test::ensureQtApp();
    RecordingPrompts prompts;
    MessageBoxSink sink(prompts);
    const auto uiThread = std::this_thread::get_id();

    // Sent from the test's own thread, the message is shown at once, before any event processing.
    // Stop maps to Critical.
    sink.show({"Error", "Read File Header Error", tqx::generator::MessageIcon::Stop, 0});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Error"));

    std::thread worker([&] {
        sink.show(
            {"TQXGenerator", "format [MJPG] is not supported!", tqx::generator::MessageIcon::Exclamation, 0});
    });
    worker.join(); // the worker did not wait for the box
    // Still one record: the worker's message is waiting as a queued event and has not been shown
    // yet.
    EXPECT_EQ(prompts.shown.size(), 1u);
    // Runs the queued delivery on this thread, which adds the second record. Exclamation maps to
    // Warning.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("format [MJPG] is not supported!"));
    EXPECT_EQ(prompts.shown[1].thread, uiThread);
}

} // namespace
} // namespace tqx::qt
