// TabDialog: the base of every editor page.
#include "tqx/editors/tab_dialog.h"

#include <QFile>

namespace tqx::editors {

// The local 8-bit file-name encoding that the helper's char* file calls take.
QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

TabDialog::TabDialog(const EditorContext& context, QWidget* parent) : QWidget(parent), context_(context) {}

TabDialog::~TabDialog() = default;

QWidget* TabDialog::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Registering an id again replaces the earlier control in the map, and the new control takes the
// same "ctl<id>" object name.
void TabDialog::RegisterControl(int id, QWidget* control) {
    controls_[id] = control;
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
}

} // namespace tqx::editors
