// EasyDsiTimer: computes a consistent DSI timing for the DSI editor and writes it into the timing file.
#include "easy_dsi_app.h"

#include "tqx/editors/editor_style.h"
#include "tqx/editors/editor_ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TQX"));
    QApplication::setApplicationName(QStringLiteral("EasyDsiTimer"));
    QApplication::setApplicationVersion(QStringLiteral(TQX_EDITOR_FILE_VERSION));
    tqx::editors::installEditorStyle(app);
    tqx::editors::QtEditorUi ui;
    return tqx::editors::easydsi::runEasyDsi(QApplication::arguments(), QApplication::applicationDirPath(),
                                             ui);
}
