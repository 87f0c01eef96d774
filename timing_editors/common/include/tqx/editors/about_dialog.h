// The About box of the editors: icon, About text, file version and an OK button.
#pragma once

#include "tqx/editors/editor_profile.h"

#include <QDialog>

namespace tqx::editors {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(const EditorProfile& profile, QWidget* parent = nullptr);
};

} // namespace tqx::editors
