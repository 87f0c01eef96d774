// CTQXGeneratorApp: TQXGenerator's start-up.
#include "generator_app.h"

#include "device_commands.h"
#include "start_up.h"

#include <tqx/platform/file_locations.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

CTQXGeneratorApp::CTQXGeneratorApp(std::filesystem::path windowSettingsFile)
    : windowSettingsFile_(std::move(windowSettingsFile)) {}

CTQXGeneratorApp::~CTQXGeneratorApp() {
    frame_.reset();
    doc_.reset();
}

bool CTQXGeneratorApp::InitInstance(const QStringList& arguments) {
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    const tqx::shell::StartUpOptions options = tqx::shell::parseStartUp(args);

    timingFilePath_ = tqx::platform::timingFilePath();
    doc_ = std::make_unique<tqx::shell::CTQXGeneratorDoc>(sink_);
    tqx::shell::MainFrameSetup setup;
    setup.doc = doc_.get();
    setup.sink = &sink_;
    setup.prompts = &prompts_;
    setup.timingFile = timingFilePath_;
    setup.windowSettingsFile = windowSettingsFile_;
    setup.quiet = options.quiet;
    frame_ = std::make_unique<CMainFrame>(setup);
    tqx::shell::installDeviceCommands(*frame_);
    sink_.setWindow(frame_.get());
    if (!options.quiet)
        frame_->show();
    if (!options.file.empty()) {
        // Made absolute first: opening a frame index changes the current directory, and a later
        // re-analysis (after File Option) must still find the file.
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(options.file, ec);
        doc_->OpenFile(ec ? options.file : path.string());
    }
    return true;
}
