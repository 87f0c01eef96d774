// The editor profile of DsiTimer (TQX-06 DSI and LZK-01 DSI).
#pragma once

#include "tqx/editors/editor_profile.h"

namespace tqx::editors::dsi {

EditorProfile makeDsiProfile(const QString& fileVersion);

} // namespace tqx::editors::dsi
