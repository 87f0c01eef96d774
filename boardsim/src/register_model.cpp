// Register semantics of the simulated board.
#include "register_model.h"

#include "frame_memory.h"
#include "line_log.h"

namespace tqx::boardsim {

RegisterModel::RegisterModel(const BoardConfig& config, FrameMemory& memory, LineLog& outputLog)
    : config_(config), memory_(memory), outputLog_(outputLog)
{
}

uint32_t RegisterModel::read(uint32_t address)
{
    switch (address) {
    case reg::kConfigWord:
        return config_.configurationWord();
    case reg::kRevisionWord:
        return kRevisionWordValue;
    case reg::kVersionWord:
        return kVersionWordValue;
    case reg::kIdentification0:
    case reg::kIdentification0 + 4:
    case reg::kIdentification0 + 8:
    case reg::kIdentification0 + 12:
        return config_.identity.chars[(address - reg::kIdentification0) / 4];
    case reg::kUsbStatus:
        return kUsbStatusValue;
    default:
        break;
    }
    auto it = values_.find(address);
    return it == values_.end() ? 0 : it->second;
}

void RegisterModel::write(uint32_t address, uint32_t value)
{
    switch (address) {
    case reg::kConfigWord:
    case reg::kRevisionWord:
    case reg::kVersionWord:
    case reg::kIdentification0:
    case reg::kIdentification0 + 4:
    case reg::kIdentification0 + 8:
    case reg::kIdentification0 + 12:
    case reg::kUsbStatus:
        return; // read-only
    default:
        values_[address] = value;
    }
}

void RegisterModel::advance() {}

} // namespace tqx::boardsim
