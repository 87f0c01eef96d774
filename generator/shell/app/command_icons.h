// The toolbar's icon of each command.
#pragma once

#include <QIcon>

namespace tqx::shell {

// The icon of a toolbar command; a null icon for a command without one.
QIcon commandIcon(int commandId);

} // namespace tqx::shell
