// The process-wide state of the board library: transport, open/close bookkeeping, channels, I/O lock.
#pragma once

#include "TQX09USB30/TQXResultCodes.h"
#include "board/transport/usb_bulk_device.h"
#include "tqx/platform/file_lock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tqx::board {

enum class ConnectionState {
    NotInitialised, // no transport
    Initialised,    // transport, no board open
    Open,           // a board is open in this process
};

// Which endpoints make the channels: the normal boards have a register and a serial channel, the HMB
// kind only a register channel on the serial endpoints.
enum class ChannelLayout { Standard, Hmb };

inline constexpr int kMaxMemberIndex = 32;
inline constexpr uint32_t kNoDevice = 0xFFFFFFFF;
// Name of the cross-process lock file that serialises the open/close bookkeeping.
inline constexpr const char* kOpenLockName = "TQX09UBS30_RES";

// Thread contract: init/end are called by one thread while no other call runs (the control object's
// constructor and destructor). All board traffic (register, memory, frame, serial-bus and boot-memory
// commands) may come from any thread; each command with its answers holds the I/O lock, so callers need
// no lock of their own. The io functions run under that lock and must not call back into the state.
class LibraryState {
public:
    static LibraryState& instance();

    // Replaces the transport (closing an opened device) by one over this driver; resets the enumeration.
    void init(std::unique_ptr<UsbDriver> driver);
    // Removes the transport.
    void end();

    ConnectionState state() const;

    // Opens the interface with member index = bits 0-15 of deviceId: 1, 0xF0000002 when a board is
    // already open in this process, 0xF0000001 when the board cannot be opened or lacks a pipe,
    // 0xF0000003 without transport, 0xE0000000 | errno when the lock file cannot be used.
    uint32_t open(uint32_t deviceId, ChannelLayout layout);
    // Ends the open state; 1 (also when nothing was open).
    uint32_t close();

    // Presence of an interface (no board traffic).
    bool isPresent(int memberIndex);

    // Runs io(device, registerChannel) holding the I/O lock: 0xF0000003 unless a board is open.
    template <class Io> uint32_t registerIo(Io&& io) {
        std::lock_guard lock(ioLock_);
        if (state() != ConnectionState::Open || transport_ == nullptr)
            return kTQXUnopened;
        return io(*transport_, registerChannel_);
    }
    // Runs io(device, serialChannel) holding the I/O lock: 0xF0000003 without transport. The serial bus
    // needs no open board, but it shares the transport (one request in flight, one last error) with
    // every other channel.
    template <class Io> uint32_t serialIo(Io&& io) {
        std::lock_guard lock(ioLock_);
        if (transport_ == nullptr)
            return kTQXUnopened;
        return io(*transport_, serialChannel_);
    }
    // Runs io(device, registerChannel) holding the I/O lock for a whole boot-memory command with its
    // answers: 0xF0000003 without transport.
    template <class Io> uint32_t bootMemoryIo(Io&& io) {
        std::lock_guard lock(ioLock_);
        if (transport_ == nullptr)
            return kTQXUnopened;
        return io(*transport_, registerChannel_);
    }

    bool hasTransport() const {
        std::lock_guard lock(stateMutex_);
        return transport_ != nullptr;
    }

    int32_t deviceCount() const { return deviceCount_; }
    void setDeviceCount(int32_t count) { deviceCount_ = count; }
    std::array<int32_t, kMaxMemberIndex>& enumerationTable() { return enumeration_; }

    const char* versionText() const { return versionText_.data(); }

private:
    LibraryState();
    void resetEnumeration();
    // Drops one open from the count; with the last one the lock file is let go. Holds stateMutex_.
    void closeBookkeeping();
    // Ends an open state that init/end find (the transport goes away under it). Holds stateMutex_.
    void dropOpenState();
    uint32_t findChannels(ChannelLayout layout);

    mutable std::mutex stateMutex_; // guards the fields below up to ioLock_
    std::unique_ptr<CUsbBulkDevice> transport_;
    bool openFlag_ = false;
    int openCount_ = 0;
    std::unique_ptr<platform::FileLock> openLock_; // kept while openCount_ > 0
    sChannel registerChannel_;
    sChannel serialChannel_;
    std::array<int32_t, kMaxMemberIndex> enumeration_{};
    int32_t deviceCount_ = -1;

    std::mutex ioLock_; // one command with its answers on any channel; taken before stateMutex_
    std::array<char, 256> versionText_{};
};

} // namespace tqx::board
