// The shared library's own translation unit; the code comes from the internal static library.
#include "TQX09USB30/Export.h"
