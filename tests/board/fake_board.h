// A scripted UsbDriver for tests: records every request and answers like a small board.
#pragma once

#include "board/usb/pipe_list.h"
#include "board/usb/usb_driver.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tqx::board::test {

// Pipe indices of the standard pipe list used by the fakes.
inline constexpr uint32_t kRegOutPipe = 0;
inline constexpr uint32_t kRegInPipe = 1;
inline constexpr uint32_t kSerialOutPipe = 2;
inline constexpr uint32_t kSerialInPipe = 3;

std::vector<PipeDescriptor> standardPipes(uint16_t maxPacket = 1024, uint32_t maxTransfer = 0x400000);

struct Request {
    bool write = false;
    uint32_t pipe = 0;
    std::size_t length = 0;     // bytes asked for (read) or handed over (write)
    std::vector<uint8_t> bytes; // bytes written (kept only up to keepBytes)
};

// One simulated board behind the fake driver.
struct FakeBoard {
    std::vector<PipeDescriptor> pipes = standardPipes();
    std::map<uint32_t, uint32_t> registers;
    // Register-level trace in the simulator's format: "R 0x... 0x..." / "W 0x... 0x...".
    std::vector<std::string> trace;
    // I2C devices: slave -> register -> byte.
    std::map<uint8_t, std::map<uint32_t, uint8_t>> i2c;
    uint8_t serialStatus = 0; // status byte of every serial answer
    bool answersRegisterReads = true;
    // Registers whose reads are computed (the stored value is passed in); reads are not stored back.
    std::map<uint32_t, std::function<uint32_t(uint32_t stored)>> dynamic;

    void setIdentification(const std::string& chars); // up to four characters into 0x080000D0..DC
    // The register-write lines of the trace ("W ..."), in order.
    std::vector<std::string> writeTrace() const;
};

// Shared between the test and the driver the library owns.
struct Script {
    std::vector<FakeBoard> boards;
    int opened = -1;
    std::vector<Request> requests;
    std::size_t keepBytes = 4096;
    // Answers waiting on each IN pipe; one entry = one transfer (an empty one is a zero-length packet).
    std::map<uint32_t, std::deque<std::vector<uint8_t>>> pending;
    // When set, writes are not interpreted by the board model.
    bool rawMode = false;
    int failOpen = 0;      // errno for open()
    int failNextWrite = 0; // errno for the next bulkWrite
    int openCalls = 0;
    // A serial or boot-memory conversation whose data packet is still to come.
    enum class Awaiting { Nothing, LongWriteData, BootWriteData } awaiting = Awaiting::Nothing;
    uint8_t awaitingSlave = 0;
    uint32_t awaitingRegister = 0;

    FakeBoard& board() { return boards.at(static_cast<std::size_t>(opened)); }
    void queue(uint32_t pipe, std::vector<uint8_t> bytes) { pending[pipe].push_back(std::move(bytes)); }
    std::vector<Request> writesTo(uint32_t pipe) const;
    void clearLog() { requests.clear(); }
};

class ScriptedDriver : public UsbDriver {
public:
    explicit ScriptedDriver(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    bool isPresent(int memberIndex) override;
    int open(int memberIndex) override;
    void close() override;
    int readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) override;
    int bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) override;
    int bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) override;

private:
    void boardTakes(uint32_t pipe, std::span<const uint8_t> bytes);
    std::shared_ptr<Script> script_;
};

// Puts the library into the initialised state over a scripted driver with these boards.
std::shared_ptr<Script> initLibraryWith(std::vector<FakeBoard> boards);

// Little-endian words of a byte buffer, for comparing packets.
std::vector<uint32_t> wordsOf(const std::vector<uint8_t>& bytes);

} // namespace tqx::board::test
