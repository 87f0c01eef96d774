// The editor profiles of ParaTimer and RwpTimer: captions, the three pages and the About texts.
#pragma once

#include "tqx/editors/editor_profile.h"

namespace tqx::editors::parallel {

EditorProfile makeParallelProfile(bool rwp01, const QString& fileVersion);

} // namespace tqx::editors::parallel
