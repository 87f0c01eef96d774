// Settings helpers owned by a unique_ptr that ends them through Release().
#pragma once

#include "TQX09USB30/TQXSettingHelper.h"

#include <memory>

namespace tqx::test {

struct ReleaseHelper {
    void operator()(CTQXSettingHelper* helper) const { helper->Release(); }
};
using HelperPtr = std::unique_ptr<CTQXSettingHelper, ReleaseHelper>;

inline HelperPtr makeHelper() {
    return HelperPtr(CreateTQXControlHelper());
}

} // namespace tqx::test
