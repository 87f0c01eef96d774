// Symbol visibility of the TQX09USB30 library's public interface.
#pragma once

#if defined(TQX09USB30_BUILDING)
#define TQX_API __attribute__((visibility("default")))
#else
#define TQX_API
#endif
