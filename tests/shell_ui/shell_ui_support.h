// Test support for the main window: the offscreen application and a window on a small clip.
#pragma once

#include "fixtures.h"
#include "generator_doc.h"
#include "main_frame.h"

#include <memory>

namespace tqx::shell::test {

// The one QApplication of the test program, on the offscreen platform.
void ensureQtApp();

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
    std::unique_ptr<CTQXGeneratorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace tqx::shell::test
