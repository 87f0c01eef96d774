// CTQXGeneratorApp: TQXGenerator's start-up: the document and main window, "-quiet", the timing-file path,
// and the file named on the command line.
#pragma once

#include "generator_doc.h"
#include "main_frame.h"
#include "message_log.h"
#include "remote_control.h"

#include <tqx/qt/message_box_sink.h>
#include <tqx/qt/user_prompts.h>

#include <QStringList>

#include <filesystem>
#include <memory>

class CTQXGeneratorApp {
public:
    // windowSettingsFile: where the window settings live; empty = beside the program (tests pass another).
    explicit CTQXGeneratorApp(std::filesystem::path windowSettingsFile = {});
    // The main window goes first (it writes the window settings), then the document with all it owns.
    ~CTQXGeneratorApp();
    CTQXGeneratorApp(const CTQXGeneratorApp&) = delete;
    CTQXGeneratorApp& operator=(const CTQXGeneratorApp&) = delete;

    // arguments: the command line without the program name. Makes the document and the main window,
    // shows the window unless the first argument starts with "-quiet", then opens the named file, if
    // any, as File > Open would. false when the window cannot be made.
    bool InitInstance(const QStringList& arguments);

    // Serves the remote-control socket (the --socket path, else TQX_REMOTE_SOCKET, else the user's
    // runtime folder). When another program serves it, or it cannot be made, this program goes on
    // without remote control and says why (stderr, and the status bar of a shown window). false then.
    bool startRemoteControl();

    const std::filesystem::path& timingFilePath() const { return timingFilePath_; }
    CMainFrame* mainFrame() const { return frame_.get(); }
    tqx::shell::CTQXGeneratorDoc* document() const { return doc_.get(); }
    // The remote-control socket once started (null before, or when another program serves it).
    tqx::shell::RemoteControl* remoteControl() const { return remote_.get(); }

private:
    tqx::qt::QtUserPrompts prompts_;
    tqx::qt::MessageBoxSink sink_{prompts_};
    tqx::generator::StderrMessageSink stderrSink_;
    // Every message shown, kept for remote clients; it goes on to the message boxes, or to stderr
    // under "-quiet", where a modal box no one can see would stop the program answering.
    std::unique_ptr<tqx::shell::remote::MessageLog> messages_;
    std::string socketOption_;
    bool quiet_ = false;
    std::filesystem::path windowSettingsFile_;
    std::filesystem::path timingFilePath_;
    std::unique_ptr<tqx::shell::CTQXGeneratorDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<tqx::shell::RemoteControl> remote_;
};
