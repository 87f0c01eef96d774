// Compiles the record's layout checks into the library, so a layout change fails the library build.
#include "TQX09USB30/TQXSettingInfo.h"
