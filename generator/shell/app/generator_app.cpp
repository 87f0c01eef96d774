// CTQXGeneratorApp: TQXGenerator's start-up.
#include "generator_app.h"

#include "device_commands.h"
#include "device_control_remote.h"
#include "pattern_choice.h"
#include "start_up.h"

#include <tqx/platform/file_locations.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

CTQXGeneratorApp::CTQXGeneratorApp(std::filesystem::path windowSettingsFile)
    : windowSettingsFile_(std::move(windowSettingsFile)) {}

// The order matters. The remote control goes first, since it holds references to the frame and the
// message log. The frame goes next, because its destructor saves settings and clears its observer
// on the document, so the document must still exist then. messages_ is declared earlier, so it is
// destroyed after all three.
CTQXGeneratorApp::~CTQXGeneratorApp() {
    remote_.reset();
    frame_.reset();
    doc_.reset();
}

bool CTQXGeneratorApp::InitInstance(const QStringList& arguments) {
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    // Arguments are copied to std::string so the start-up parser needs no Qt.
    const tqx::shell::StartUpOptions options = tqx::shell::parseStartUp(args);

    timingFilePath_ = tqx::platform::timingFilePath();
    quiet_ = options.quiet;
    socketOption_ = options.socket;
    // Under quiet every message goes through to stderrSink_, otherwise to the message-box sink.
    // The log must exist before doc_, which takes it by reference.
    messages_ = std::make_unique<tqx::shell::remote::MessageLog>(
        options.quiet ? static_cast<tqx::generator::MessageSink&>(stderrSink_) : sink_);
    doc_ = std::make_unique<tqx::shell::CTQXGeneratorDoc>(*messages_);
    tqx::shell::MainFrameSetup setup;
    setup.doc = doc_.get();
    setup.sink = messages_.get();
    setup.prompts = &prompts_;
    setup.timingFile = timingFilePath_;
    setup.windowSettingsFile = windowSettingsFile_;
    setup.quiet = options.quiet;
    frame_ = std::make_unique<CMainFrame>(setup);
    tqx::shell::installDeviceCommands(*frame_);
    // The message-box sink is pointed at the window only once the frame exists.
    sink_.setWindow(frame_.get());
    if (!options.quiet)
        frame_->show();
    if (!options.file.empty()) {
        // Made absolute first: opening a frame index changes the current directory, and a later
        // re-analysis (after File Option) must still find the file. A test pattern names no file.
        std::error_code ec;
        // For example, "clip.frm" with the current directory /data becomes /data/clip.frm. A
        // pattern path is kept as given. If absolute() fails, ec is set and the original string is
        // opened instead.
        const std::filesystem::path path = tqx::framesource::isPatternPath(options.file)
                                               ? std::filesystem::path(options.file)
                                               : std::filesystem::absolute(options.file, ec);
        doc_->OpenFile(ec ? options.file : path.string());
    }
    // Always true as written; a frame that cannot be made does not reach this line.
    return true;
}

bool CTQXGeneratorApp::startRemoteControl() {
    // Before InitInstance there is no frame, so nothing is served.
    if (!frame_)
        return false;
    const std::filesystem::path path = tqx::shell::remote::chooseSocketPath(socketOption_);
    // The RemoteControl is built before listening. It is kept in remote_ only when listening
    // succeeds; otherwise it is destroyed on return.
    auto remote = std::make_unique<tqx::shell::RemoteControl>(*frame_, timingFilePath_.string(), *messages_);
    std::error_code ec;
    std::string why;
    switch (remote->listen(path, ec)) {
    case tqx::shell::remote::ListenOutcome::Listening:
        // The provider looks the dialog up on each call, so remote messages see whichever Device
        // Control dialog exists at that moment. The captured frame pointer stays valid because the
        // destructor resets remote_ before frame_.
        remote->target().setControlDialogProvider(
            [frame = frame_.get()] { return tqx::shell::remoteControlDialog(*frame); });
        remote_ = std::move(remote);
        return true;
    case tqx::shell::remote::ListenOutcome::AnotherInstance:
        why = "another TQXGenerator serves " + path.string() + "; remote control is off in this one";
        break;
    case tqx::shell::remote::ListenOutcome::Failed:
        why = "cannot serve " + path.string() + " (" + ec.message() + "); remote control is off";
        break;
    }
    // The reason always goes to stderr, even under quiet; the status bar gets it only when the
    // window is shown.
    std::fprintf(stderr, "TQXGenerator: %s\n", why.c_str());
    if (!quiet_) {
        doc_->SetStatusText(why);
        frame_->refreshStatusBar();
    }
    return false;
}
