// CMainFrame: TQXGenerator's main window: menu, toolbar, status bar, title, command enabling from the
// document's flags, window settings, file drops, and Device > Setting.
#pragma once

#include "color_bar_dialog.h"
#include "generator_doc.h"
#include "message_sink.h"

#include <tqx/qt/user_prompts.h>

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>

class CTQXGeneratorView;
class QLabel;

namespace tqx::shell {

// What the main window is made with. Empty paths take the program's own places (file_locations.h).
struct MainFrameSetup {
    CTQXGeneratorDoc* doc = nullptr;
    generator::MessageSink* sink = nullptr;
    qt::UserPrompts* prompts = nullptr; // file choosers and modal dialogs; null: the Qt ones
    std::filesystem::path windowSettingsFile;
    std::filesystem::path timingFile;
    std::filesystem::path programFolder; // where the timing editors lie
    bool quiet = false;                  // started with "-quiet": dialogs open hidden too
};

} // namespace tqx::shell

class CMainFrame : public QMainWindow, public tqx::shell::DocumentObserver {
    Q_OBJECT
public:
    explicit CMainFrame(const tqx::shell::MainFrameSetup& setup, QWidget* parent = nullptr);
    // Writes the window settings (unless minimised), then goes.
    ~CMainFrame() override;

    tqx::shell::CTQXGeneratorDoc& document() const { return doc_; }
    CTQXGeneratorView* view() const { return view_; }
    bool isQuiet() const { return quiet_; }
    const std::filesystem::path& timingFile() const { return timingFile_; }

    // The action of a command identifier (command_ids.h), or null.
    QAction* action(int commandId) const;
    // Runs a command as its menu item would, if it is enabled.
    void runCommand(int commandId);
    // Binds a command to its handler (the dialogs of the device and file menus register here). A
    // command without a handler stays disabled.
    void setCommandHandler(int commandId, std::function<void()> handler);

    // The text of status-bar pane 0..4.
    QString paneText(int pane) const;
    void setPaneText(int pane, const QString& text);
    tqx::generator::MessageSink& messageSink() const { return sink_; }
    tqx::qt::UserPrompts& prompts() const { return prompts_; }
    // Puts the document's texts into the panes: all of them with a picture, else pane 0 only.
    void refreshStatusBar();
    // Empties the status text and refreshes (after most dialog commands).
    void clearStatusText();
    // Applies the document's enable flags and view state to every action.
    void refreshCommandStates();

    // Opens a dropped or named file: the drop rules, then OpenFile. The status pane says why nothing
    // was opened.
    void dropFiles(const QStringList& paths);

    // The Color Bar dialog once it has been made (null before).
    tqx::shell::CColorBarDialog* colorBarDialog() const { return colorBar_.data(); }

    // Device > Setting: the timing editor for the selected board, then the picture-size check.
    void onDeviceSetting();

    // Writes the window settings now (done again, harmlessly, at destruction).
    void saveWindowSettings();

    // DocumentObserver
    void redrawViews() override;
    void showStatusText(const std::string& text) override;
    void titleChanged() override;
    void enableFlagsChanged() override;
    void deviceIdChanged() override;
    void busyChanged(bool busy) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Command;
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void loadWindowSettings();
    void setPlaying(bool playing);
    void onFileOpen();
    void onFileOption();
    void onFileTestPattern();
    void onJumpTo();
    void onFileInformation();
    void onColorBar();
    void onAbout();
    bool commandEnabled(int commandId) const;

    tqx::shell::CTQXGeneratorDoc& doc_;
    tqx::generator::MessageSink& sink_;
    tqx::qt::QtUserPrompts ownPrompts_;
    tqx::qt::UserPrompts& prompts_;
    std::filesystem::path windowSettingsFile_;
    std::filesystem::path timingFile_;
    std::filesystem::path programFolder_;
    bool quiet_ = false;

    CTQXGeneratorView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
    // The toolbar's Play place and the hidden place at its end: they swap commands during view play.
    QAction* playPlace_ = nullptr;
    QAction* stopPlace_ = nullptr;
    QLabel* panes_[5] = {};
    QPointer<tqx::shell::CColorBarDialog> colorBar_; // made once, shown again on later uses
    int busyDepth_ = 0;
};
