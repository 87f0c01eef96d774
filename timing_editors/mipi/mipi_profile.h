// The editor profiles built on the MIPI page: MipiTimer (TQX-03-MIPI) and Tqx06Timer (TQX-06, LZK-01).
#pragma once

#include "tqx/editors/editor_profile.h"

namespace tqx::editors::mipi {

EditorProfile makeMipiProfile(const QString& fileVersion);
EditorProfile makeTqx06Profile(const QString& fileVersion);

} // namespace tqx::editors::mipi
