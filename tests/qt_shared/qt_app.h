// The one QApplication of the shared Qt layer's tests, on the offscreen platform.
#pragma once

#include <QApplication>

namespace tqx::qt::test {

inline void ensureQtApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qt_shared_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

} // namespace tqx::qt::test
