// Exported library-state functions: init and end, enumeration, open and close, status and versions.
#include "TQX09USB30/TQXUSB30.h"
#include "board/library/board_status.h"
#include "board/library/export_guard.h"
#include "board/library/library_state.h"
#include "board/protocol/register_map.h"
#include "board/usb/system_driver.h"

#include <cstring>

namespace {

using tqx::board::ChannelLayout;
using tqx::board::ConnectionState;
using tqx::board::guarded;
using tqx::board::kMaxMemberIndex;
using tqx::board::LibraryState;
namespace reg = tqx::board::reg;

// Entry points around the LibraryState singleton. Init installs the system driver, and Open runs
// with the standard or the HMB channel layout. Status and identification come from single 32-bit
// register reads on device 0, so they need an open connection first. Enumeration refreshes the
// singleton's table of present interfaces. With an id buffer, it then opens each one, reads its
// status, derives a device id and closes it again. The version queries answer with values held in
// the library rather than read from the board.
constexpr uint32_t kFirmwareVersion = 0x200;

// Always addresses device 0 with a 4-byte access.
uint32_t readWord(uint32_t address, uint32_t& value) {
    return TQXUSB30_ReadReg(0, address, 4, &value);
}

// Puts the member index in the low bits, config bits 3-5 in bits 16-18 and config bit 0 in bit 19.
// For example, member 2 with config 0x0B gives 2 | 0x10000 | 0x80000 = 0x90002.
uint32_t deviceIdFor(int memberIndex, uint32_t configWord) {
    return static_cast<uint32_t>(memberIndex) | (((configWord >> 3) & 7) << 16) | ((configWord & 1) << 19);
}

bool isOpen() {
    return LibraryState::instance().state() == ConnectionState::Open;
}

// Marks every present interface in the table and counts them.
int32_t countPresent() {
    LibraryState& state = LibraryState::instance();
    auto& table = state.enumerationTable();
    int32_t present = 0;
    // Rewrites the whole table on each call: an absent index becomes -1, a present one holds its
    // own index until a probe replaces it.
    for (int index = 0; index < kMaxMemberIndex; ++index) {
        table[static_cast<std::size_t>(index)] = state.isPresent(index) ? index : -1;
        if (table[static_cast<std::size_t>(index)] != -1)
            ++present;
    }
    return present;
}

// Probes every present interface with `probe`, which answers a device id or -1; stores the answers.
template <class Probe> uint32_t listDevices(int32_t* count, uint32_t* ids, Probe probe) {
    if (count == nullptr)
        return kTQXParameterIncorrect;
    LibraryState& state = LibraryState::instance();
    if (!state.hasTransport()) {
        *count = 0;
        return kTQXUnopened;
    }
    const int32_t present = countPresent();
    // Without an id buffer only the present count is reported: nothing is probed and the stored
    // device count is left as it was.
    if (ids == nullptr) {
        *count = present;
        return present > 0 ? kTQXSuccess : kTQXNoDevice;
    }
    auto& table = state.enumerationTable();
    int32_t stored = 0;
    // Each probe opens and closes the interface. An entry the probe answers with no device is
    // still stored in the table, written to ids and counted.
    for (int32_t& entry : table) {
        if (entry == -1)
            continue;
        const auto id = static_cast<int32_t>(probe(entry));
        entry = id;
        ids[stored++] = static_cast<uint32_t>(id);
    }
    *count = stored;
    state.setDeviceCount(stored);
    return kTQXSuccess;
}

} // namespace

namespace tqx::board {

// Reads the words from consecutive addresses 4 bytes apart, starting at kIdentification0. It stops
// at the first failure, and words past that point keep their prior values.
uint32_t readIdentification(IdentificationWords& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (const uint32_t result = readWord(reg::kIdentification0 + static_cast<uint32_t>(4 * i), words[i]);
            result != kTQXSuccess)
            return result;
    }
    return kTQXSuccess;
}

} // namespace tqx::board

CTQXUSB30& CTQXUSB30::operator=(const CTQXUSB30&) = default;
CTQXUSB30& CTQXUSB30::operator=(CTQXUSB30&&) noexcept = default;

// The result of init is discarded, since the export returns nothing.
void TQXUSB30_Init(void) {
    guarded([] {
        LibraryState::instance().init(tqx::board::makeSystemDriver());
        return kTQXSuccess;
    });
}

void TQXUSB30_End(void) {
    LibraryState::instance().end();
}

uint32_t TQXUSB30_Open(uint32_t deviceId) {
    return guarded([&] { return LibraryState::instance().open(deviceId, ChannelLayout::Standard); });
}

uint32_t TQXUSB30_Close(uint32_t) {
    return guarded([] { return LibraryState::instance().close(); });
}

uint32_t HMBUSB30_Open(void) {
    return guarded([] { return LibraryState::instance().open(0, ChannelLayout::Hmb); });
}

uint32_t HMBUSB30_Close(void) {
    return TQXUSB30_Close(0);
}

uint32_t TQXUSB30_GetBoardStatus(uint32_t, sBoardStatus* status) {
    return guarded([&] {
        if (!isOpen())
            return kTQXUnopened;
        if (status == nullptr)
            return kTQXParameterIncorrect;
        // Every read's failure is returned: a record half read is never reported as success.
        uint32_t result = readWord(reg::kConfigWord, status->configWord);
        // The three reads are chained so that the first failure skips the rest.
        if (result == kTQXSuccess)
            result = readWord(reg::kRevisionWord, status->revisionWord);
        if (result == kTQXSuccess)
            result = readWord(reg::kVersionWord, status->versionWord);
        if (result != kTQXSuccess)
            return result;
        // Board version and memory size are constants, not read from the board.
        status->boardVersion = kFirmwareVersion;
        status->memorySizeMB = 128;
        tqx::board::IdentificationWords id{};
        if (result = tqx::board::readIdentification(id); result != kTQXSuccess)
            return result;
        status->boardKind = static_cast<uint32_t>(tqx::board::decodeStatusBoardKind(id));
        uint32_t bits = 0;
        if (result = readWord(reg::kBoardStatusBits, bits); result != kTQXSuccess)
            return result;
        // The status bit is bit 12 of the status-bits register.
        status->statusBit = (bits >> 12) & 1;
        return kTQXSuccess;
    });
}

uint32_t TQXUSB30_EnumDevice(int32_t* count, uint32_t* ids) {
    return guarded([&] {
        return listDevices(count, ids, [](int memberIndex) -> uint32_t {
            if (TQXUSB30_Open(static_cast<uint32_t>(memberIndex)) != kTQXSuccess)
                return tqx::board::kNoDevice;
            sBoardStatus status{};
            uint32_t id = tqx::board::kNoDevice;
            // Only a status whose board kind is supported yields an id; any other status, or a
            // failed read, leaves kNoDevice.
            if (TQXUSB30_GetBoardStatus(0, &status) == kTQXSuccess &&
                tqx::board::isSupportedStatusKind(static_cast<int>(status.boardKind)))
                id = deviceIdFor(memberIndex, status.configWord);
            // Close runs on every path that got past Open, whatever the status read returned.
            TQXUSB30_Close(0);
            return id;
        });
    });
}

uint32_t HMBUSB30_EnumDevice(int32_t* count, uint32_t* ids) {
    return guarded([&] {
        // The HMB kind has one board: every listed interface is probed through member index 0.
        return listDevices(count, ids, [](int memberIndex) -> uint32_t {
            if (HMBUSB30_Open() != kTQXSuccess)
                return tqx::board::kNoDevice;
            sBoardStatus status{};
            uint32_t id = tqx::board::kNoDevice;
            if (TQXUSB30_GetBoardStatus(0, &status) == kTQXSuccess)
                id = static_cast<uint32_t>(memberIndex) | ((status.configWord & 0x38) << 13);
            HMBUSB30_Close();
            return id;
        });
    });
}

uint32_t TQXUSB30_GetVersion(char* text) {
    if (text == nullptr)
        return kTQXParameterIncorrect;
    // The caller's buffer must hold 256 bytes. A shorter text is zero padded, and a longer one is
    // cut at 255 characters by the terminator written below.
    std::strncpy(text, LibraryState::instance().versionText(), 256);
    text[255] = '\0';
    return kTQXSuccess;
}

uint32_t TQXUSB30_GetFWVer(uint32_t, uint32_t* version) {
    if (!isOpen())
        return kTQXUnopened;
    if (version == nullptr)
        return kTQXParameterIncorrect;
    *version = kFirmwareVersion;
    return kTQXSuccess;
}

// The exported signature stands although nothing is written through the pointers.
// NOLINTNEXTLINE(readability-non-const-parameter)
uint32_t TQXUSB30_GetOutputStatus(uint32_t, uint32_t* status1, uint32_t* status2) {
    if (!isOpen())
        return kTQXUnopened;
    return status1 != nullptr && status2 != nullptr ? kTQXSuccess : kTQXParameterIncorrect;
}

uint32_t TQXUSB30_BusReset(uint32_t) {
    return isOpen() ? kTQXSuccess : kTQXUnopened;
}

uint32_t TQXUSB30_DeviceReset(uint32_t) {
    return isOpen() ? kTQXSuccess : kTQXUnopened;
}

uint32_t TQXUSB30_MemClear(uint32_t) {
    return isOpen() ? kTQXSuccess : kTQXUnopened;
}

uint32_t TQXUSB30_PllUpdate(void) {
    return kTQXSuccess;
}
