// The About box of the editors.
#include "tqx/editors/about_dialog.h"

#include "tqx/editors/timer_app.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

namespace tqx::editors {

// The grid puts the icon in column 0, spanning the text and version rows and aligned to the top,
// and puts the OK row across both columns beneath them.
CAboutDlg::CAboutDlg(const EditorProfile& profile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(profile.aboutCaption);
    auto* icon = new QLabel(this);
    icon->setPixmap(editorIcon().pixmap(32, 32));
    auto* text = new QLabel(profile.aboutText, this);
    text->setObjectName(QStringLiteral("aboutText"));
    auto* version = new QLabel(QStringLiteral("Timing File Editor %1").arg(profile.fileVersion), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the only button. Its accepted signal closes the box through accept, so exec returns
    // QDialog::Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(text, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

} // namespace tqx::editors
