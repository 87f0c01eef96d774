// What the remote-control messages act on: the main window and its Device Control dialog.
#pragma once

#include "remote_messages.h"

#include <cstdint>
#include <string>

namespace tqx::shell {
class CTQXGeneratorDoc;
}

namespace tqx::shell::remote {

// The Device Control dialog as the messages drive it. Every call comes on the user-interface thread.
class RemoteControlDialog {
public:
    virtual ~RemoteControlDialog() = default;

    // 0 idle, 1 starting, 2 initialising or stopped and re-priming.
    virtual int busyState() const = 0;
    // The Play and Stop buttons' actions (their outcome is the dialog's own business).
    virtual void play() = 0;
    virtual void stop() = 0;
    // Sets the check box of the option index (0..6) and runs that box's handler.
    virtual void setOption(ControlOption option, bool checked) = 0;
    // Keeps first and last for the next initial transfer (the board is not a memory-only board).
    virtual void keepPlayRange(uint32_t first, uint32_t last) = 0;
    // Reads the board's output status now, updates the output frame counter and answers it.
    virtual uint32_t readOutputCount() = 0;
    // Destroys the dialog window at once, without the close checks a user's close runs.
    virtual void destroyWindow() = 0;
    // Starts a delivery report of the dialog's engine into the file at path (a report already running is
    // finished first); false when the dialog has no engine or the file cannot be written.
    virtual bool startDeliveryReport(const std::string& path) = 0;
    // Finishes the running report and writes it; false when none runs or the write fails.
    virtual bool stopDeliveryReport() = 0;
};

// The main window. Every call comes on the user-interface thread, one message at a time.
class RemoteTarget {
public:
    virtual ~RemoteTarget() = default;

    // The active document and view; null / false when there is none.
    virtual CTQXGeneratorDoc* document() = 0;
    virtual bool hasView() const = 0;
    // The Device Control dialog, or null when none exists.
    virtual RemoteControlDialog* controlDialog() = 0;
    // Device > Control is enabled, and running it.
    virtual bool deviceControlEnabled() const = 0;
    virtual void runDeviceControl() = 0;
    // The program's own timing file.
    virtual const char* timingFilePath() const = 0;
    // A pause on the user-interface thread (the close message waits before it acts).
    virtual void pause(int milliseconds) = 0;
    // Closes the main window and so ends the program, after the current answer has gone out.
    virtual void closeMainWindow() = 0;
};

} // namespace tqx::shell::remote
