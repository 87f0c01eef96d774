// CTimerDlg: the editors' main dialog.
#include "tqx/editors/timer_dialog.h"

#include "tqx/editors/editor_ui.h"
#include "tqx/editors/readable_text.h"
#include "tqx/editors/tab_dialog.h"
#include "tqx/editors/timer_app.h"
#include "tqx/qt/about_dialog.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tqx::editors {

namespace {
const QString kSetFileFilter = QStringLiteral("TQX Setting File (*.tqx)");
}

CTimerDlg::CTimerDlg(const EditorProfile& profile, EditorContext& context, QWidget* parent)
    : QDialog(parent), profile_(profile), context_(context), tabs_(new QTabWidget(this)) {
    setWindowTitle(profile.caption);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowIcon(editorIcon());

    // The About entry: on this platform the window menu belongs to the window manager, so the entry
    // sits in the dialog's own context menu (right click on the dialog).
    if (!profile.aboutMenuText.isEmpty()) {
        auto* separator = new QAction(this);
        separator->setSeparator(true);
        // Drawn with a fallback text where no installed font covers the Japanese words.
        auto* about = new QAction(readableText(profile.aboutMenuText, japaneseFontInstalled()), this);
        connect(about, &QAction::triggered, this, &CTimerDlg::OnAbout);
        addAction(separator);
        addAction(about);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    tabs_->setObjectName(QStringLiteral("ctl%1").arg(IDC_TAB));
    sTQXSettingInfo2* info = context.helper->GetSettingInfo();
    for (const TabEntry& entry : profile.tabs) {
        TabDialog* page = entry.make(context_);
        pages_.push_back(page);
        tabs_->addTab(page, entry.label);
    }
    // The buttons are made after the pages, so Tab runs from the tabs through the page on show to them.
    saveButton_ = new QPushButton(QStringLiteral("&SAVE SET"), this);
    restoreButton_ = new QPushButton(QStringLiteral("&RESTORE SET"), this);
    applyButton_ = new QPushButton(QStringLiteral("&Apply"), this);
    saveButton_->setObjectName(QStringLiteral("ctl%1").arg(IDC_SAVE_SET));
    restoreButton_->setObjectName(QStringLiteral("ctl%1").arg(IDC_RESTORE_SET));
    applyButton_->setObjectName(QStringLiteral("ctl%1").arg(IDC_APPLY));
    // "&Apply" is the default button: Enter anywhere in a page applies. A push button that has the
    // keyboard focus takes Enter itself, as on every desktop, so Enter on a focused "&SAVE SET" saves a
    // copy instead of overwriting the timing file and ending the editor.
    for (QPushButton* button : {saveButton_, restoreButton_, applyButton_}) {
        button->setAutoDefault(true);
    }
    applyButton_->setDefault(true);

    for (TabDialog* page : pages_) {
        page->SetSettingInfo(info);
        page->ShowPage();
    }
    // A TAB value that names no tab leaves the first tab selected.
    tabs_->setCurrentIndex(info->TAB >= 0 && info->TAB < PageCount() ? info->TAB : 0);
    connect(tabs_, &QTabWidget::currentChanged, this, &CTimerDlg::OnTabChanged);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton_);
    buttons->addWidget(restoreButton_);
    buttons->addStretch(1);
    buttons->addWidget(applyButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    connect(applyButton_, &QPushButton::clicked, this, &CTimerDlg::OnApply);
    connect(saveButton_, &QPushButton::clicked, this, &CTimerDlg::OnSaveSet);
    connect(restoreButton_, &QPushButton::clicked, this, &CTimerDlg::OnRestoreSet);
}

CTimerDlg::~CTimerDlg() = default;

TabDialog* CTimerDlg::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

TabDialog* CTimerDlg::CurrentPage() const {
    return Page(tabs_->currentIndex());
}

QPushButton* CTimerDlg::Button(int id) const {
    switch (id) {
    case IDC_SAVE_SET:
        return saveButton_;
    case IDC_RESTORE_SET:
        return restoreButton_;
    case IDC_APPLY:
        return applyButton_;
    default:
        return nullptr;
    }
}

void CTimerDlg::OnTabChanged(int) {
    // Each page keeps its own controls; nothing is stored or refilled on a tab change.
}

void CTimerDlg::OnApply() {
    TabDialog* page = CurrentPage();
    sTQXSettingInfo2* info = context_.helper->GetSettingInfo();
    if (page != nullptr) {
        page->StorePage();
        page->UpdateDerived();
    }
    info->TAB = tabs_->currentIndex();
    if (context_.helper->SaveFile(nativePath(context_.timingFile).constData()) != 0) {
        context_.ui->message(
            this, QMessageBox::Critical, context_.messageCaption,
            QStringLiteral("Error: Setting File Save Failed\n[%1]").arg(context_.timingFile));
        return;
    }
    accept();
}

void CTimerDlg::OnSaveSet() {
    if (TabDialog* page = CurrentPage()) {
        page->StorePage();
    }
    sTQXSettingInfo2* info = context_.helper->GetSettingInfo();
    info->TAB = tabs_->currentIndex();
    const QString path =
        context_.ui->saveFileName(this, QStringLiteral("Device Setteing File Save"), kSetFileFilter);
    if (path.isEmpty()) {
        return;
    }
    if (context_.helper->SaveFile(nativePath(path).constData()) != 0) {
        context_.ui->message(this, QMessageBox::Critical, context_.messageCaption,
                             QStringLiteral("Error: Setting File Save Failed\n[%1]").arg(path));
    }
}

void CTimerDlg::OnRestoreSet() {
    const QString path =
        context_.ui->openFileName(this, QStringLiteral("Device Setteing File Restore"), kSetFileFilter);
    if (path.isEmpty()) {
        return;
    }
    if (context_.helper->LoadFile(nativePath(path).constData(), nullptr, -1) != 0) {
        context_.ui->message(this, QMessageBox::Warning, context_.messageCaption,
                             QStringLiteral("Error: Setting File Open Failed"));
        return;
    }
    // Only the page on show is refreshed; the others keep showing what they showed.
    if (TabDialog* page = CurrentPage()) {
        page->EnableRecalc(false);
        page->RefreshPage();
        page->EnableRecalc(true);
        page->Recalculate();
    }
}

void CTimerDlg::OnAbout() {
    tqx::qt::AboutContent content;
    content.caption = readableText(profile_.aboutCaption, japaneseFontInstalled());
    content.programText = profile_.aboutText;
    content.versionText = QStringLiteral("Timing File Editor %1").arg(profile_.fileVersion);
    tqx::qt::CAboutDlg about(content, this);
    context_.ui->exec(about);
}

} // namespace tqx::editors
