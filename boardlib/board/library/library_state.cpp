// The process-wide library state and its open/close bookkeeping.
#include "board/library/library_state.h"

#include "tqx_version.h"

#include <cstdio>

namespace tqx::board {

namespace {

// Holds the cross-process lock for one bookkeeping step. A lock file that cannot be locked any more
// does not keep the process from closing its own board.
class NamedLockHold {
public:
    // held_ is true only when a lock object was given and its lock() returned no error code, so
    // the destructor unlocks only what this object locked. With a null pointer the step runs
    // without any cross-process lock.
    explicit NamedLockHold(platform::FileLock* lock) : lock_(lock), held_(lock != nullptr && !lock->lock()) {}
    ~NamedLockHold() {
        if (held_)
            lock_->unlock();
    }
    NamedLockHold(const NamedLockHold&) = delete;
    NamedLockHold& operator=(const NamedLockHold&) = delete;

private:
    platform::FileLock* lock_;
    bool held_;
};

// USB endpoint addresses: the 0x80 bit marks the device-to-host direction, so each In constant is
// its Out partner with that bit set.
constexpr uint8_t kRegisterOut = 0x01;
constexpr uint8_t kRegisterIn = 0x81;
constexpr uint8_t kSerialOut = 0x04;
constexpr uint8_t kSerialIn = 0x84;
} // namespace

// The function-local static is built on the first call, once even when first calls run at the same
// time, as the language guarantees. Every caller shares the one transport and open flag.
LibraryState& LibraryState::instance() {
    static LibraryState state;
    return state;
}

LibraryState::LibraryState() {
    // snprintf cuts a version string longer than 255 characters and always leaves a terminating
    // zero.
    std::snprintf(versionText_.data(), versionText_.size(), "%s", TQX_VERSION_STRING);
    resetEnumeration();
}

void LibraryState::resetEnumeration() {
    // -1 marks every table slot and the device count as not yet enumerated.
    enumeration_.fill(-1);
    deviceCount_ = -1;
}

void LibraryState::init(std::unique_ptr<UsbDriver> driver) {
    // Lock order is ioLock_ then stateMutex_, as wherever both are held, so no command is in
    // flight while the transport is swapped.
    std::lock_guard io(ioLock_);
    std::lock_guard lock(stateMutex_);
    dropOpenState();
    // The old device is destroyed before the new one is built, so the two never exist at once.
    transport_.reset();
    transport_ = std::make_unique<CUsbBulkDevice>(std::move(driver));
    resetEnumeration();
}

void LibraryState::end() {
    // Same order and teardown as init, without a new transport.
    std::lock_guard io(ioLock_);
    std::lock_guard lock(stateMutex_);
    dropOpenState();
    transport_.reset();
    resetEnumeration();
}

void LibraryState::dropOpenState() {
    // With the transport gone an open board cannot stay open: without this the next open in this
    // process would answer "Device Multi Open" for ever.
    if (!openFlag_)
        return;
    {
        NamedLockHold hold(openLock_.get());
        openFlag_ = false;
    }
    closeBookkeeping();
}

ConnectionState LibraryState::state() const {
    std::lock_guard lock(stateMutex_);
    if (transport_ == nullptr)
        return ConnectionState::NotInitialised;
    return openFlag_ ? ConnectionState::Open : ConnectionState::Initialised;
}

bool LibraryState::isPresent(int memberIndex) {
    std::lock_guard io(ioLock_);
    // Only the I/O lock is held while reading transport_; init and end change it only while also
    // holding ioLock_.
    return transport_ != nullptr && transport_->isPresent(memberIndex);
}

uint32_t LibraryState::open(uint32_t deviceId, ChannelLayout layout) {
    {
        std::lock_guard lock(stateMutex_);
        if (transport_ == nullptr)
            return kTQXUnopened;
        // The first open in the process creates the lock object here. It moves into openLock_ only
        // once the bookkeeping succeeded, so an early return destroys it again.
        auto fileLock = openLock_ ? nullptr : std::make_unique<platform::FileLock>(kOpenLockName);
        platform::FileLock& named = openLock_ ? *openLock_ : *fileLock;
        // A lock failure becomes 0xE0000000 | errno through TQXOsError, before anything is
        // counted.
        if (const std::error_code ec = named.lock(); ec)
            return TQXOsError(ec.value());
        if (openFlag_) {
            named.unlock();
            return kTQXMultiOpen;
        }
        ++openCount_;
        openFlag_ = true;
        named.unlock();
        if (fileLock)
            openLock_ = std::move(fileLock);
    }

    // The device is opened under ioLock_ alone, after stateMutex_ was released, so the two locks
    // are not nested here. openFlag_, already set, keeps a second open out meanwhile.
    uint32_t result = kTQXSuccess;
    {
        std::lock_guard io(ioLock_);
        // Only the low 16 bits choose the member: deviceId 0x00010003 opens member 3.
        if (!transport_->openDevice(static_cast<int>(deviceId & 0xFFFF)) ||
            findChannels(layout) != kTQXSuccess)
            result = kTQXNoDevice;
        // A device that opened but lacks a pipe is closed again, so its interface is not left
        // claimed.
        if (result != kTQXSuccess)
            transport_->closeDevice();
    }
    if (result == kTQXSuccess)
        return result;

    // The failure path undoes the first block's bookkeeping, as close() does, so a later open is
    // not answered with multi-open.
    std::lock_guard lock(stateMutex_);
    {
        NamedLockHold hold(openLock_.get());
        openFlag_ = false;
    }
    closeBookkeeping();
    return result;
}

uint32_t LibraryState::findChannels(ChannelLayout layout) {
    // Both channels are cleared first. With the Hmb layout the serial channel therefore stays
    // empty, and a failed lookup keeps no pipes from an earlier open.
    registerChannel_ = {};
    serialChannel_ = {};
    if (layout == ChannelLayout::Hmb) {
        // For Hmb the register channel is built on the serial endpoints 0x04/0x84.
        if (transport_->findPipe(kSerialOut, registerChannel_.out) != kTQXSuccess ||
            transport_->findPipe(kSerialIn, registerChannel_.in) != kTQXSuccess)
            return kTQXNoDevice;
        return kTQXSuccess;
    }
    if (transport_->findPipe(kRegisterOut, registerChannel_.out) != kTQXSuccess ||
        transport_->findPipe(kRegisterIn, registerChannel_.in) != kTQXSuccess ||
        transport_->findPipe(kSerialOut, serialChannel_.out) != kTQXSuccess ||
        transport_->findPipe(kSerialIn, serialChannel_.in) != kTQXSuccess)
        return kTQXNoDevice;
    return kTQXSuccess;
}

uint32_t LibraryState::close() {
    {
        // The bookkeeping finishes and stateMutex_ is released before ioLock_ is taken, so the
        // locks are never nested in the reverse order.
        std::lock_guard lock(stateMutex_);
        if (!openFlag_)
            return kTQXSuccess;
        {
            NamedLockHold hold(openLock_.get());
            openFlag_ = false;
        }
        closeBookkeeping();
    }
    // A claimed USB interface would keep every other process away from the board: let it go now.
    std::lock_guard io(ioLock_);
    if (transport_ != nullptr)
        transport_->closeDevice();
    return kTQXSuccess;
}

void LibraryState::closeBookkeeping() {
    {
        NamedLockHold hold(openLock_.get());
        // The guard keeps the count from going below zero.
        if (openCount_ > 0)
            --openCount_;
    }
    // When the last open is gone the lock object is destroyed, and the next open() creates a new
    // one.
    if (openCount_ == 0)
        openLock_.reset();
}

} // namespace tqx::board
