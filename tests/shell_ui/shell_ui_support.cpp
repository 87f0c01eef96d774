// Test support for the main window.
#include "shell_ui_support.h"

#include <QApplication>

namespace tqx::shell::test {

void ensureQtApp() {
    // Never destroyed: a QApplication torn down among the exit-time destructors outlives Qt's own
    // globals and crashes the test program after its last test.
    static QApplication* app = [] {
        // The platform must be set before the QApplication is built; a value already in the
        // environment is left as is.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // argc and argv are static because QApplication keeps references to them for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "shell_ui_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

WindowFixture::WindowFixture(const std::string& options) {
    ensureQtApp();
    std::vector<framesource::test::Bytes> frames;
    for (unsigned char fill : {0x10, 0x80, 0xF0})
        frames.push_back(framesource::test::filled(16, fill));
    // Each frame is 16 bytes, which fits the 4 x 2 size passed here at two bytes per pixel.
    framesource::test::writeFile(dir.file("clip.frm"), framesource::test::frameFile(frames, 4, 2, 16));
    framesource::test::writeText(dir.file("TQXGenerator.ini"), "[TQXGenerator]\n" + options);
    // The document must exist before openWindow(), which hands the frame a raw pointer to it.
    doc = std::make_unique<CTQXGeneratorDoc>(sink,
                                             std::make_unique<CGenOption>(dir.path() / "TQXGenerator.ini"));
    openWindow();
}

WindowFixture::~WindowFixture() {
    // Closing here destroys the window, which writes its settings, while the temporary folder and
    // the document it refers to still exist.
    closeWindow();
}

CMainFrame& WindowFixture::openWindow() {
    MainFrameSetup setup;
    setup.doc = doc.get();
    setup.sink = &sink;
    setup.prompts = &prompts;
    setup.windowSettingsFile = dir.path() / "window.ini";
    setup.timingFile = dir.path() / "TQXGenerator.tqx";
    setup.programFolder = dir.path() / "programs";
    // If a window is already open, it is destroyed only after the new one has been built.
    frame = std::make_unique<CMainFrame>(setup);
    return *frame;
}

void WindowFixture::closeWindow() {
    frame.reset();
}

} // namespace tqx::shell::test
