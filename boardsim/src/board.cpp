// The simulated board's USB side: pipe list, register channel, serial channel, boot memory, faults.
#include "boardsim/board.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "answer_queue.h"
#include "boardsim/sim_wire.h"
#include "frame_memory.h"
#include "i2c_bus.h"
#include "line_log.h"
#include "register_model.h"

namespace tqx::boardsim {

namespace {

using wire::getU32;
using wire::putU32;

// Word 0 of a register-channel header selects a read or a write; word 1 carries the byte count in
// its low 28 bits under the marker nibble; word 4 is the tail that matches the kind.
constexpr uint32_t kReadRequest = 0x40000000;
constexpr uint32_t kWriteRequest = 0x40010000;
constexpr uint32_t kByteCountMarker = 0x10000000;
constexpr uint32_t kReadTail = 0x20000100;
constexpr uint32_t kWriteTail = 0x20000000;
constexpr std::size_t kHeaderBytes = 20;
// A boot command is eight bytes: code, marker, a 24-bit big-endian address and a 24-bit big-endian
// length. Boot memory addresses wrap modulo 16 MiB.
constexpr std::size_t kBootCommandBytes = 8;
constexpr uint8_t kBootWrite = 0x05;
constexpr uint8_t kBootRead = 0x06;
constexpr uint8_t kBootMarker = 0xE7;
constexpr uint32_t kBootMemoryBytes = 16u << 20;

// Status bytes of serial answers; kI2cOk is also the acknowledge and trailing packet of boot
// commands.
constexpr uint8_t kI2cOk = 0;
constexpr uint8_t kI2cNoDevice = 6; // no acknowledge from the addressed slave
constexpr uint8_t kI2cBadCommand = 22;

// Frame memory is reached through the read windows 0x80000000/0x88000000 (one 256 MiB range) and
// the write window 0x98000000 (256 MiB); both take reads and writes.
bool frameMemoryOffset(uint32_t address, uint32_t& offset) {
    // Both windows map onto the same offsets. For example, 0x88000010 gives offset 0x08000010 and
    // 0x98000010 gives 0x10.
    if (address >= 0x80000000u && address < 0x90000000u) {
        offset = address - 0x80000000u;
        return true;
    }
    if (address >= 0x98000000u && address < 0xA8000000u) {
        offset = address - 0x98000000u;
        return true;
    }
    return false;
}

// What the register channel expects next: a command, register data words, frame-memory bytes,
// boot-memory bytes, or nothing more from the current bulk write.
enum class RxPhase { kCommand, kRegisterData, kMemoryData, kBootData, kDiscard };

} // namespace

// All board state; every public member takes mutex before touching it. The members are declared in
// the order the initialiser list uses them: config first, and faults, memory and outputLog ahead
// of registers, which receives them.
struct SimulatedBoard::Impl {
    explicit Impl(BoardConfig c)
        : config(std::move(c)), faults(config.faults), memory(config.effectiveMemoryMiB()),
          i2c(config.i2cDevices), registers(config, faults, memory, outputLog) {}

    BoardConfig config;
    FaultConfig faults; // counts run down as faults fire
    mutable std::mutex mutex;
    // Signalled when an answer is queued, on unplugging and on shutdown; bulkRead waits on it.
    std::condition_variable dataReady;

    FrameMemory memory;
    std::vector<uint8_t> boot; // allocated on first use, erased state 0xFF
    I2cBus i2c;
    LineLog trace;
    LineLog outputLog;
    RegisterModel registers;
    AnswerQueue registerIn{kMaxPacketSize};
    AnswerQueue serialIn{kMaxPacketSize};

    // Register channel receive state.
    RxPhase phase = RxPhase::kCommand;
    // The command bytes gathered so far, possibly across several bulk writes; the first byte fixes
    // the length (20 for 0x00, 8 for a boot code).
    std::vector<uint8_t> command;
    // Next target: a register address, a frame-memory offset or a boot address, depending on
    // phase.
    uint32_t dataAddress = 0;
    uint64_t dataRemaining = 0;
    // A register word assembled little-endian from bytes that may arrive in separate bulk writes.
    uint8_t word[4]{};
    int wordFill = 0;

    // Serial channel: the data phase of a long write.
    bool serialAwaitingData = false;
    uint8_t serialSlave = 0;
    std::vector<uint8_t> serialRegister;
    uint32_t serialRemaining = 0;
    std::vector<uint8_t> serialData;

    // The late-answer fault takes its stale address from here; only register reads update it.
    uint32_t lastReadAddress = 0;
    // Pipe bytes in both directions, counted for the disconnect fault; setFaults resets it.
    uint64_t bytesMoved = 0;
    bool frameWriteBegun = false; // a frame-memory write request began in the current bulk write
    // Set by the no-answer fault; while set, no answer is queued, so reads time out. Only
    // setFaults clears it.
    bool silent = false;
    bool unplugged = false;
    bool stopped = false;

    // On the HMB kind, indexes 0 and 1 are endpoints 0x04 and 0x84, so the register channel still
    // uses pipes 0 and 1.
    bool isRegisterPipe(uint32_t pipe) const { return pipe <= 1; }

    // The slow-host fault's delay for the bulk write just fed: one per frame-memory write request.
    std::chrono::milliseconds slowHostDelay() {
        // Because frameWriteBegun is a flag, a bulk write that begins several frame-memory writes
        // costs one delay, and data-only continuations cost none. A block count of -1 never runs
        // down, so every such write is delayed.
        if (!frameWriteBegun || faults.slowHost.count() <= 0 || faults.slowHostBlocks == 0)
            return std::chrono::milliseconds(0);
        if (faults.slowHostBlocks > 0)
            --faults.slowHostBlocks;
        return faults.slowHost;
    }
    bool isSerialPipe(uint32_t pipe) const { return !config.identity.hmb && (pipe == 2 || pipe == 3); }

    // Checks shared by bulk reads and writes: the board answers at all, and the pipe exists with the
    // direction asked for (even indexes OUT, odd IN). 0, or the errno of the request.
    int checkRequest(uint32_t pipe, bool in) const {
        // Shutdown is checked before unplugging, so a stopped board reports ESHUTDOWN even after
        // the disconnect fault. For example, pipe 3 on the HMB kind, or pipe 0 asked for IN, gives
        // EINVAL.
        if (stopped)
            return ESHUTDOWN;
        if (unplugged)
            return ENODEV;
        if ((!isRegisterPipe(pipe) && !isSerialPipe(pipe)) || pipe % 2 != (in ? 1u : 0u))
            return EINVAL;
        return 0;
    }

    std::vector<uint8_t>& bootMemory() {
        // 16 MiB of 0xFF, allocated on first boot access or peek.
        if (boot.empty())
            boot.assign(kBootMemoryBytes, 0xFF);
        return boot;
    }

    // Counts a request for the no-answer fault; the board falls silent when the count runs out.
    void countRequest() {
        // With noAnswerAfter = 2, two more requests pass (2, then 1, then 0) and the third falls
        // silent. Because this runs before the request is handled, the silencing request gets no
        // answer, and queued answers are discarded.
        if (!faults.noAnswerAfter)
            return;
        if (*faults.noAnswerAfter <= 0) {
            silent = true;
            registerIn.clear();
            serialIn.clear();
        } else {
            --*faults.noAnswerAfter;
        }
    }

    void answer(AnswerQueue& queue, std::vector<uint8_t> bytes) {
        if (silent)
            return;
        queue.push(std::move(bytes));
        dataReady.notify_all();
    }

    // Only register reads get a stale answer, pushed ahead of the real one: it keeps the header
    // and length, has zero data and a different address. A short read cuts any register-channel
    // answer, frame memory included, to half its size rounded down to four bytes. For example, 28
    // bytes become 12, which ends inside the header.
    void answerRegisterChannel(std::vector<uint8_t> bytes, bool registerRead) {
        if (silent)
            return;
        if (registerRead && faults.lateAnswers > 0) {
            --faults.lateAnswers;
            // An answer to an earlier request arrives first: another address, same length.
            std::vector<uint8_t> stale(bytes.size(), 0);
            std::copy_n(bytes.begin(), kHeaderBytes, stale.begin());
            const uint32_t requested = getU32(bytes.data() + 8);
            // If the previous read was of the same address, bit 8 is flipped instead. For example,
            // reading 0x10000064 twice gives a stale answer for 0x10000164.
            const uint32_t other = lastReadAddress != requested ? lastReadAddress : requested ^ 0x100u;
            putU32(stale.data() + 8, other);
            registerIn.push(std::move(stale));
        }
        if (faults.shortReads > 0) {
            --faults.shortReads;
            bytes.resize(bytes.size() / 2 & ~std::size_t{3});
        }
        answer(registerIn, std::move(bytes));
    }

    // The answer header repeats the read request's words, followed by a zeroed data area that the
    // caller fills.
    static std::vector<uint8_t> answerHeader(uint32_t address, uint32_t bytes) {
        std::vector<uint8_t> a(kHeaderBytes + bytes, 0);
        putU32(a.data(), kReadRequest);
        putU32(a.data() + 4, 0x10000000u + bytes);
        putU32(a.data() + 8, address);
        putU32(a.data() + 12, 0);
        putU32(a.data() + 16, kReadTail);
        return a;
    }

    void handleReadRequest(uint32_t address, uint32_t bytes) {
        uint32_t offset = 0;
        std::vector<uint8_t> a = answerHeader(address, bytes);
        // Frame-memory reads copy raw bytes, produce no per-word trace and never get a late
        // answer.
        if (frameMemoryOffset(address, offset)) {
            trace.block('M', address, bytes);
            memory.read(offset, std::span(a).subspan(kHeaderBytes));
            answerRegisterChannel(std::move(a), false);
            return;
        }
        // An unaligned address reads from the word below it, but the answer header keeps the
        // address as requested. Since handleCommand admits only multiples of four, n is always 4
        // here.
        const uint32_t base = address & ~3u;
        for (uint32_t i = 0; i * 4 < bytes; ++i) {
            const uint32_t at = base + 4 * i;
            const uint32_t v = registers.read(at);
            trace.access('R', at, v);
            uint8_t w[4];
            putU32(w, v);
            const uint32_t n = std::min<uint32_t>(4, bytes - 4 * i);
            std::copy_n(w, n, a.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + std::size_t{4} * i));
        }
        answerRegisterChannel(std::move(a), true);
        // This is updated after answering, so a stale answer names the address read before this
        // one.
        lastReadAddress = address;
    }

    // A register-channel header is five fixed words apart from the byte count and the address:
    // word 1 carries 0x10000000 + bytes, word 3 is 0, word 4 is 0x20000100 for a read and 0x20000000
    // for a write. The board takes nothing else for a packet.
    static bool wellFormedHeader(const uint8_t* c) {
        // For example, a read of 8 bytes needs word 1 = 0x10000008 and word 4 = 0x20000100.
        const uint32_t kind = getU32(c);
        if (kind != kReadRequest && kind != kWriteRequest)
            return false;
        const uint32_t tail = kind == kReadRequest ? kReadTail : kWriteTail;
        return (getU32(c + 4) & 0xF0000000u) == kByteCountMarker && getU32(c + 12) == 0 &&
               getU32(c + 16) == tail;
    }

    void handleCommand() {
        // Every complete command counts for the no-answer fault, including those that are then
        // discarded.
        countRequest();
        const uint8_t* c = command.data();
        if (c[0] == kBootWrite || c[0] == kBootRead) {
            const uint32_t address = (uint32_t{c[2]} << 16) | (uint32_t{c[3]} << 8) | c[4];
            const uint32_t length = (uint32_t{c[5]} << 16) | (uint32_t{c[6]} << 8) | c[7];
            if (c[1] != kBootMarker) {
                phase = RxPhase::kDiscard;
                return;
            }
            // A boot write acknowledges the command at once and acknowledges again when all data
            // has arrived. With length 0, both acknowledges are queued immediately.
            if (c[0] == kBootWrite) {
                answer(registerIn, {kI2cOk});
                dataAddress = address;
                dataRemaining = length;
                phase = RxPhase::kBootData;
                if (length == 0) {
                    answer(registerIn, {kI2cOk});
                    phase = RxPhase::kCommand;
                }
                return;
            }
            // A boot read queues the data transfer and then a separate status packet; its length
            // is at most 24 bits.
            std::vector<uint8_t> data(length);
            auto& b = bootMemory();
            for (uint32_t i = 0; i < length; ++i)
                data[i] = b[(address + i) % kBootMemoryBytes];
            if (!data.empty()) // no data, no packet: the trailing packet follows at once
                answer(registerIn, std::move(data));
            answer(registerIn, {kI2cOk}); // trailing packet
            phase = RxPhase::kCommand;
            return;
        }
        const uint32_t kind = getU32(c);
        const uint32_t bytes = getU32(c + 4) & 0x0FFFFFFFu;
        const uint32_t address = getU32(c + 8);
        if (!wellFormedHeader(c)) {
            trace.block('D', address, bytes);
            phase = RxPhase::kDiscard;
        } else if (kind == kReadRequest) {
            // Reads move whole 32-bit words; a read of any other count is no request the board knows.
            if (bytes == 0 || bytes % 4 != 0) {
                trace.block('D', address, bytes);
                phase = RxPhase::kDiscard;
            } else {
                handleReadRequest(address, bytes);
                phase = RxPhase::kCommand;
            }
        } else {
            // Frame writes go to memory by window offset with any byte count, and the register
            // model is told first. Register writes start at the aligned address. A byte count of 0
            // ends the request at once.
            uint32_t offset = 0;
            dataRemaining = bytes;
            wordFill = 0;
            if (frameMemoryOffset(address, offset)) {
                trace.block('F', address, bytes);
                registers.frameWriteStarted(offset, bytes);
                frameWriteBegun = true;
                dataAddress = offset;
                phase = RxPhase::kMemoryData;
            } else {
                dataAddress = address & ~3u;
                phase = RxPhase::kRegisterData;
            }
            if (bytes == 0)
                phase = RxPhase::kCommand;
        }
    }

    void feedRegisterChannel(std::span<const uint8_t> data) {
        // A new bulk write means the host has moved on, so a zero-length packet still pending is
        // discarded first. The loop then consumes data phase by phase, and one bulk write may
        // finish one request and begin the next.
        registerIn.dropLeadingZeroLengthPacket();
        while (!data.empty()) {
            switch (phase) {
            case RxPhase::kCommand: {
                // A command must start with 0x00 (register header) or a boot code. Any other first
                // byte discards the rest of this bulk write.
                if (command.empty() && data[0] != kBootWrite && data[0] != kBootRead && data[0] != 0x00) {
                    phase = RxPhase::kDiscard;
                    break;
                }
                const std::size_t need =
                    (command.empty() ? data[0] : command[0]) == 0x00 ? kHeaderBytes : kBootCommandBytes;
                const std::size_t n = std::min(need - command.size(), data.size());
                command.insert(command.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
                data = data.subspan(n);
                // For example, a 12-byte write leaves 12 header bytes here; the first 8 bytes of
                // the next write complete the 20 and the request is handled.
                if (command.size() == need) {
                    handleCommand();
                    command.clear();
                }
                break;
            }
            // Bytes beyond dataRemaining stay in data and are taken as the next command.
            case RxPhase::kRegisterData: {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<uint64_t>(dataRemaining, data.size()));
                for (std::size_t i = 0; i < n; ++i) {
                    word[wordFill++] = data[i];
                    if (wordFill == 4) {
                        const uint32_t v = getU32(word);
                        trace.access('W', dataAddress, v);
                        registers.write(dataAddress, v);
                        dataAddress += 4;
                        wordFill = 0;
                    }
                }
                data = data.subspan(n);
                dataRemaining -= n;
                if (dataRemaining == 0)
                    phase = RxPhase::kCommand; // a partial last word is dropped
                break;
            }
            case RxPhase::kMemoryData: {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<uint64_t>(dataRemaining, data.size()));
                memory.write(dataAddress, data.first(n));
                dataAddress += static_cast<uint32_t>(n);
                data = data.subspan(n);
                dataRemaining -= n;
                if (dataRemaining == 0)
                    phase = RxPhase::kCommand;
                break;
            }
            // The second boot-write acknowledge is queued once the last data byte has been stored.
            case RxPhase::kBootData: {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<uint64_t>(dataRemaining, data.size()));
                auto& b = bootMemory();
                for (std::size_t i = 0; i < n; ++i)
                    b[(dataAddress + i) % kBootMemoryBytes] = data[i];
                dataAddress += static_cast<uint32_t>(n);
                data = data.subspan(n);
                dataRemaining -= n;
                if (dataRemaining == 0) {
                    answer(registerIn, {kI2cOk});
                    phase = RxPhase::kCommand;
                }
                break;
            }
            case RxPhase::kDiscard:
                data = {};
                break;
            }
        }
        // An unknown packet is dropped with the rest of its bulk transfer.
        if (phase == RxPhase::kDiscard) {
            // The partly gathered command is dropped too, so the next bulk write starts a fresh
            // command.
            phase = RxPhase::kCommand;
            command.clear();
        }
    }

    // Performs one I2C write transaction; returns the status byte.
    uint8_t i2cWrite(uint8_t slave, std::span<const uint8_t> bytes) {
        // An injected status wins over device presence.
        if (faults.i2cStatus != 0)
            return faults.i2cStatus;
        I2cDevice* d = i2c.device(slave);
        if (!d)
            return kI2cNoDevice;
        d->write(bytes);
        return kI2cOk;
    }

    // Sets the register pointer (when given) and reads; returns the status byte.
    uint8_t i2cRead(uint8_t slave, std::span<const uint8_t> registerBytes, std::span<uint8_t> out) {
        // Output is preset to 0xFF, so a failed read delivers 0xFF bytes behind its status.
        std::fill(out.begin(), out.end(), 0xFF);
        if (faults.i2cStatus != 0)
            return faults.i2cStatus;
        I2cDevice* d = i2c.device(slave);
        if (!d)
            return kI2cNoDevice;
        if (!registerBytes.empty())
            d->write(registerBytes);
        d->read(out);
        return kI2cOk;
    }

    // A 16-bit register number is sent high byte first.
    static std::vector<uint8_t> registerBytes(bool sixteenBit, uint32_t reg) {
        if (sixteenBit)
            return {static_cast<uint8_t>(reg >> 8), static_cast<uint8_t>(reg)};
        return {static_cast<uint8_t>(reg)};
    }

    // The register bytes and the gathered data go out as a single write transaction. Its status is
    // the second answer of the long write; the first reported only presence.
    void finishLongWrite() {
        std::vector<uint8_t> bytes = serialRegister;
        bytes.insert(bytes.end(), serialData.begin(), serialData.end());
        const uint8_t status = i2cWrite(serialSlave, bytes);
        serialAwaitingData = false;
        serialData.clear();
        answer(serialIn, {status});
    }

    // While a long write waits for data, each bulk write is data only: it is not counted as a
    // request, and bytes beyond the announced length are dropped. Otherwise byte 0 is the command
    // code, and byte 1 is the slave address shifted left with the read bit. For example, 0x91
    // gives slave 0x48 with the bit set.
    void feedSerialChannel(std::span<const uint8_t> b) {
        serialIn.dropLeadingZeroLengthPacket();
        if (serialAwaitingData) {
            const std::size_t n = std::min<std::size_t>(serialRemaining, b.size());
            serialData.insert(serialData.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
            serialRemaining -= static_cast<uint32_t>(n);
            if (serialRemaining == 0)
                finishLongWrite();
            return;
        }
        if (b.empty())
            return;
        countRequest();
        const uint8_t code = b[0];
        const uint8_t slave = b.size() > 1 ? static_cast<uint8_t>(b[1] >> 1) : 0;
        const bool readBit = b.size() > 1 && (b[1] & 1) != 0;
        // 0x00 reads with an 8-bit register and a count in byte 3; 0x02 reads with a 16-bit
        // register and a count in byte 4. Both answer the status and data in one packet.
        if (code == 0x00 && b.size() >= 4) {
            std::vector<uint8_t> a(1u + b[3]);
            std::vector<uint8_t> reg;
            if (!readBit)
                reg = {b[2]}; // with the R bit, byte 2 is a flag and the read goes on from the pointer
            a[0] = i2cRead(slave, reg, std::span(a).subspan(1));
            answer(serialIn, std::move(a));
        } else if (code == 0x02 && b.size() >= 5) {
            std::vector<uint8_t> a(1u + b[4]);
            const uint8_t reg[2] = {b[2], b[3]};
            a[0] = i2cRead(slave, reg, std::span(a).subspan(1));
            answer(serialIn, std::move(a));
        } else if (code == 0x01 && b.size() >= 2) {
            answer(serialIn, {i2cWrite(slave, b.subspan(2))});
        } else if ((code == 0x14 || code == 0x15) && b.size() >= 8) {
            const bool sixteen = b[2] != 0;
            const uint32_t reg = (uint32_t{b[3]} << 8) | b[4];
            const uint32_t length = (uint32_t{b[5]} << 16) | (uint32_t{b[6]} << 8) | b[7];
            if (code == 0x14) {
                std::vector<uint8_t> data(length);
                std::vector<uint8_t> regBytes;
                if (!readBit)
                    regBytes = registerBytes(sixteen, reg);
                const uint8_t status = i2cRead(slave, regBytes, data);
                if (!data.empty()) // no data, no packet: the trailing packet follows at once
                    answer(serialIn, std::move(data));
                answer(serialIn, {status}); // trailing packet
            } else {
                // This first answer only reports presence. The data phase begins even for an
                // absent slave, and finishLongWrite later reports the write's own status.
                const bool present = faults.i2cStatus == 0 && i2c.device(slave) != nullptr;
                answer(serialIn,
                       {present ? kI2cOk : (faults.i2cStatus != 0 ? faults.i2cStatus : kI2cNoDevice)});
                serialSlave = slave;
                serialRegister = registerBytes(sixteen, reg);
                serialRemaining = length;
                serialData.clear();
                serialAwaitingData = true;
                if (length == 0)
                    finishLongWrite();
            }
        } else {
            // An unknown code, or a command too short for its code, answers status 22.
            answer(serialIn, {kI2cBadCommand});
        }
    }

    // Applies the disconnect fault to a transfer of n bytes; false when the board has gone.
    bool account(std::size_t& n) {
        // A transfer that crosses the limit is cut to the bytes left under it. For example, with
        // limit 100, 90 moved and n = 30, n becomes 10 and the board unplugs. Reaching the limit
        // exactly keeps the board present.
        if (!faults.disconnectAfterBytes)
            return true;
        const uint64_t limit = *faults.disconnectAfterBytes;
        if (bytesMoved + n <= limit) {
            bytesMoved += n;
            return true;
        }
        n = static_cast<std::size_t>(limit - bytesMoved);
        bytesMoved = limit;
        unplugged = true;
        dataReady.notify_all();
        return false;
    }
};

SimulatedBoard::SimulatedBoard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SimulatedBoard::~SimulatedBoard() = default;

std::unique_ptr<SimulatedBoard> SimulatedBoard::create(BoardConfig config, std::error_code& error) {
    error.clear();
    // The memory size is checked before Impl allocates frame memory. The logs are then opened,
    // trace first; on any failure error is set and nullptr returned.
    if (config.effectiveMemoryMiB() != 128 && config.effectiveMemoryMiB() != 256) {
        error = std::make_error_code(std::errc::invalid_argument);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(std::move(config));
    if (!impl->config.tracePath.empty()) {
        error = impl->trace.open(impl->config.tracePath);
        if (error)
            return nullptr;
    }
    if (!impl->config.outputLogPath.empty()) {
        error = impl->outputLog.open(impl->config.outputLogPath);
        if (error)
            return nullptr;
    }
    return std::unique_ptr<SimulatedBoard>(new SimulatedBoard(std::move(impl)));
}

const BoardConfig& SimulatedBoard::config() const {
    return impl_->config;
}

std::array<uint8_t, 1024> SimulatedBoard::pipeList(std::size_t& bytes) const {
    std::array<uint8_t, 1024> r{};
    static constexpr uint8_t kAll[] = {0x01, 0x81, 0x04, 0x84};
    static constexpr uint8_t kHmb[] = {0x04, 0x84};
    const std::span<const uint8_t> endpoints =
        impl_->config.identity.hmb ? std::span<const uint8_t>(kHmb) : std::span<const uint8_t>(kAll);
    const auto count = static_cast<uint32_t>(endpoints.size());
    // For example, four pipes give 0x18 + 96 = 120 bytes and the HMB kind 72. A pipe's index is
    // its entry's position.
    bytes = 0x18 + 24 * count;
    wire::putU16(r.data(), static_cast<uint16_t>(bytes)); // record length
    r[4] = 0xFF;                                          // vendor-specific interface class
    putU32(r.data() + 0x10, count);
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry holds the maximum packet (u16), the endpoint at byte 2, type 2 at byte 4 and
        // the maximum transfer at byte 16.
        uint8_t* e = r.data() + 0x18 + std::size_t{24} * i;
        wire::putU16(e, kMaxPacketSize);
        e[2] = endpoints[i];
        putU32(e + 4, 2); // bulk
        putU32(e + 16, kMaxTransferSize);
    }
    return r;
}

int SimulatedBoard::bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> data, std::size_t& taken) {
    Impl& d = *impl_;
    std::unique_lock lock(d.mutex);
    taken = 0;
    if (const int error = d.checkRequest(pipeIndex, false); error != 0)
        return error;
    const bool reg = d.isRegisterPipe(pipeIndex);
    // Play-out runs up to now before the data is fed, so the register model reacts to the write at
    // the present moment.
    d.registers.advance();
    std::size_t n = data.size();
    const bool present = d.account(n);
    // Cleared before feeding, so slowHostDelay sees only requests begun by this write.
    d.frameWriteBegun = false;
    if (reg)
        d.feedRegisterChannel(data.first(n));
    else
        d.feedSerialChannel(data.first(n));
    // Under the disconnect fault, the shortened part is still fed and reported as taken while
    // ENODEV is returned.
    taken = n;
    const std::chrono::milliseconds delay = d.slowHostDelay();
    if (delay.count() > 0) {
        // The host's transfer completes late; the board plays on meanwhile (its lock is not held).
        lock.unlock();
        std::this_thread::sleep_for(delay);
    }
    return present ? 0 : ENODEV;
}

int SimulatedBoard::bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& delivered) {
    Impl& d = *impl_;
    std::unique_lock lock(d.mutex);
    delivered = 0;
    if (const int error = d.checkRequest(pipeIndex, true); error != 0)
        return error;
    const bool reg = d.isRegisterPipe(pipeIndex);
    d.registers.advance();
    AnswerQueue& q = reg ? d.registerIn : d.serialIn;
    // The wait releases the lock. The predicate also ends it on shutdown or unplugging, which are
    // then reported, shutdown first. A silent board queues nothing, so its reads end in ETIMEDOUT.
    if (!d.dataReady.wait_for(lock, d.config.answerTimeout,
                              [&] { return !q.empty() || d.stopped || d.unplugged; }))
        return ETIMEDOUT;
    if (d.stopped)
        return ESHUTDOWN;
    if (d.unplugged)
        return ENODEV;
    // Reading a queued zero-length packet returns success with 0 bytes.
    const std::size_t n = q.read(buffer);
    std::size_t counted = n;
    // If the read crosses the disconnect limit, its bytes are already taken from the queue but
    // none are delivered.
    if (!d.account(counted))
        return ENODEV;
    delivered = n;
    return 0;
}

void SimulatedBoard::advance() {
    std::lock_guard lock(impl_->mutex);
    impl_->registers.advance();
}

void SimulatedBoard::shutdown() {
    std::lock_guard lock(impl_->mutex);
    // Nothing clears stopped, so shutdown is final for this board.
    impl_->stopped = true;
    impl_->dataReady.notify_all();
}

bool SimulatedBoard::unplugged() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->unplugged;
}

uint32_t SimulatedBoard::peekRegister(uint32_t address) {
    std::lock_guard lock(impl_->mutex);
    impl_->registers.advance();
    // Play-out is advanced first; the read leaves no trace line.
    return impl_->registers.read(address & ~3u);
}

std::vector<uint8_t> SimulatedBoard::peekFrameMemory(uint32_t address, std::size_t bytes) {
    std::lock_guard lock(impl_->mutex);
    std::vector<uint8_t> out(bytes);
    // The address is a frame-memory offset, not a window address.
    impl_->memory.read(address, out);
    return out;
}

std::vector<uint8_t> SimulatedBoard::peekI2c(uint8_t address, uint32_t reg, std::size_t bytes) {
    std::lock_guard lock(impl_->mutex);
    I2cDevice* d = impl_->i2c.device(address);
    // Gives an empty vector for an address with no device.
    return d ? d->peek(reg, bytes) : std::vector<uint8_t>{};
}

std::vector<uint8_t> SimulatedBoard::peekBootMemory(uint32_t address, std::size_t bytes) {
    std::lock_guard lock(impl_->mutex);
    // Peeking allocates untouched boot memory as 0xFF, and addresses wrap at 16 MiB.
    auto& b = impl_->bootMemory();
    std::vector<uint8_t> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = b[(address + i) % kBootMemoryBytes];
    return out;
}

uint64_t SimulatedBoard::outputFrameCount() {
    std::lock_guard lock(impl_->mutex);
    impl_->registers.advance();
    return impl_->registers.outputFrames();
}

void SimulatedBoard::setFaults(const FaultConfig& faults) {
    std::lock_guard lock(impl_->mutex);
    // Silence and the disconnect byte count are reset, but an unplugged board stays gone, and
    // answers cleared by silence do not return.
    impl_->faults = faults;
    impl_->silent = false;
    impl_->bytesMoved = 0;
}

} // namespace tqx::boardsim
