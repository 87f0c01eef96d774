// Running another program while the windows keep repainting but take no input.
#include "program_runner.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>

namespace tqx::shell {

namespace {

// Drops input for the whole application while it exists.
class InputBlocker final : public QObject {
public:
    // Filtering on qApp lets this object see events for every object in the application, so every
    // window is covered; the destructor removes the filter when the runner returns.
    InputBlocker() { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    // Returning true swallows the listed input events, while paint, timer and all other events
    // return false and pass on, which keeps windows repainting; Close is also ignored so a
    // swallowed close request is not taken as accepted.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

int runProgramWithoutInput(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           std::error_code& ec) {
    ec.clear();
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    process.setArguments(list);
    // The child's standard output and error go straight to this program's own channels.
    process.setProcessChannelMode(QProcess::ForwardedChannels);

    // Made before start() so input is dropped from the moment the program launches until this
    // function returns.
    InputBlocker blocker;
    QEventLoop loop;
    bool ended = false;
    // finished ends the wait for both normal and crashed exits; errorOccurred quits only for
    // FailedToStart, because a process that never starts emits no finished.
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    process.start();
    // If FailedToStart was already signalled inside start(), ended is true and the loop is
    // skipped; entering exec() then would wait forever, since nothing is left to quit it.
    if (!ended)
        loop.exec();

    if (process.error() == QProcess::FailedToStart) {
        // The launcher has seen the file, so a start that fails is one the system refused.
        ec = std::make_error_code(std::errc::permission_denied);
        return -1;
    }
    // A crash is reported as interrupted; otherwise the program's own exit code, such as 0 or 2,
    // is returned unchanged.
    if (process.exitStatus() == QProcess::CrashExit) {
        ec = std::make_error_code(std::errc::interrupted);
        return -1;
    }
    return process.exitCode();
}

} // namespace tqx::shell
