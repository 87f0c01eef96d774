// Test support for the editor widgets: the offscreen Qt application, scripted user prompts and
// timing files written from key lists.
#pragma once

#include "tqx/editors/editor_context.h"
#include "tqx/editors/editor_ui.h"
#include "tqx/editors/tab_dialog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <vector>

class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace tqx::editors::test {

// The one QApplication of the test program, on the offscreen platform.
void ensureQtApp();

// The widgets that Tab visits in window, in order, starting after start and ending before start comes
// round again (enabled widgets that take Tab focus and would be visible with the window).
std::vector<QWidget*> tabChain(QWidget* window, QWidget* start);

// The edit or list a page registered under id (null when there is none of that kind).
QLineEdit* edit(TabDialog& page, int id);
QComboBox* list(TabDialog& page, int id);

// Prompts answered from a script: messages are recorded, file choosers and dialogs take the next
// queued answer (none queued: cancelled).
class ScriptedUi : public EditorUi {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };

    void message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                 const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    int exec(QDialog& dialog) override;

    std::vector<Message> messages;
    std::deque<QString> fileAnswers;
    std::vector<QString> fileTitles;
    // Each shown dialog is handed to the next handler; its result is the dialog's result.
    std::deque<std::function<void(QDialog&)>> dialogHandlers;
    int dialogsShown = 0;
};

// A timing file in a temporary folder.
class TimingFileFixture {
public:
    TimingFileFixture();

    // Writes "[TQXGenerator]" and the lines to name (a file name in the folder); returns its path.
    QString write(const QString& name, const QStringList& lines);
    QString path(const QString& name) const;
    QString dir() const { return dir_.path(); }
    static QByteArray readAll(const QString& path);
    // The value text of key in a written file ("" when missing).
    static QString value(const QString& path, const QString& key);

private:
    QTemporaryDir dir_;
};

// A settings helper with the file loaded, and the context the pages need.
struct LoadedContext {
    LoadedContext(const QString& file, int boardKind, EditorUi& ui, const QString& programDir = {});
    HelperPtr helper;
    EditorContext context;
    sTQXSettingInfo2* info() const { return helper->GetSettingInfo(); }
};

// Clock tables: "VCLK" 27, 74.25, 148.5; "VCLKM" 74.25, 148.5; "TXCLK" 400, 800, 1000.
QStringList clockTableLines();

} // namespace tqx::editors::test
