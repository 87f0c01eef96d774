// Test support for remote control: a target and a Device Control dialog that record what they are asked.
#pragma once

#include "generator_doc.h"
#include "remote_target.h"

#include <string>
#include <vector>

namespace tqx::shell::remote::test {

// Every override except busyState appends a short string to calls, so a test can compare the exact
// order of dialog operations with an expected list. The queries return busy, outputCount and
// reportWorks as the test set them.
struct FakeDialog final : RemoteControlDialog {
    int busyState() const override { return busy; }
    void play() override { calls.push_back("play"); }
    void stop() override { calls.push_back("stop"); }
    void setOption(ControlOption option, bool checked) override {
        // The option is recorded by its underlying integer, so option 3 checked is logged as
        // "option 3=1".
        calls.push_back("option " + std::to_string(static_cast<int>(option)) + "=" + (checked ? "1" : "0"));
    }
    void keepPlayRange(uint32_t first, uint32_t last) override {
        calls.push_back("range " + std::to_string(first) + "-" + std::to_string(last));
    }
    uint32_t readOutputCount() override {
        calls.push_back("count");
        return outputCount;
    }
    void destroyWindow() override { calls.push_back("destroy"); }
    // Both delivery-report calls return reportWorks, so setting it to false makes starting and
    // stopping a report fail together.
    bool startDeliveryReport(const std::string& path) override {
        calls.push_back("report " + path);
        return reportWorks;
    }
    bool stopDeliveryReport() override {
        calls.push_back("report end");
        return reportWorks;
    }

    int busy = 0;
    uint32_t outputCount = 0;
    bool reportWorks = true;
    std::vector<std::string> calls;
};

// Queries answer from the public fields. Actions such as runDeviceControl, pause and
// closeMainWindow only append to this target's own calls, which is kept apart from the dialog's
// list.
struct FakeTarget final : RemoteTarget {
    CTQXGeneratorDoc* document() override { return doc; }
    bool hasView() const override { return view; }
    // Returns the assigned FakeDialog, or null while a test has assigned none.
    RemoteControlDialog* controlDialog() override { return dialog; }
    bool deviceControlEnabled() const override { return controlEnabled; }
    void runDeviceControl() override { calls.push_back("device control"); }
    // The pointer points into timingFile, so assigning timingFile again makes an earlier result
    // invalid.
    const char* timingFilePath() const override { return timingFile.c_str(); }
    void pause(int milliseconds) override { calls.push_back("pause " + std::to_string(milliseconds)); }
    void closeMainWindow() override { calls.push_back("close window"); }

    CTQXGeneratorDoc* doc = nullptr;
    bool view = true;
    FakeDialog* dialog = nullptr;
    bool controlEnabled = false;
    std::string timingFile;
    std::vector<std::string> calls;
};

} // namespace tqx::shell::remote::test
