// TQXGenerator: the main program.
#include "generator_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TQXGenerator"));
    CTQXGeneratorApp app;
    QStringList arguments = QApplication::arguments();
    // QApplication::arguments() starts with the program name, which InitInstance does not expect.
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    // A false result is ignored: the program runs on without remote control.
    app.startRemoteControl();
    return QApplication::exec();
}
