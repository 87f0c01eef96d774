// Short helpers for sequences of 4-byte register accesses through the exported functions.
#pragma once

#include "TQX09USB30/TQXUSB30.h"

#include <cstdint>

namespace tqx::board {

inline uint32_t writeReg(uint32_t address, uint32_t value) {
    return TQXUSB30_WriteReg(0, address, 4, value);
}

inline uint32_t readReg(uint32_t address, uint32_t& value) {
    return TQXUSB30_ReadReg(0, address, 4, &value);
}

// Reads, applies change, writes. The read's failure ends it (nothing written); else the write's result.
template <class Change> uint32_t modifyReg(uint32_t address, Change change) {
    uint32_t value = 0;
    if (const uint32_t result = readReg(address, value); result != kTQXSuccess)
        return result;
    return writeReg(address, change(value));
}

} // namespace tqx::board
