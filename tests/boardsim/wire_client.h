// Test-side client: builds register-channel packets and serial commands by hand over the driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/usb/sim_socket_driver.h"

namespace tqx::boardsim::test {

// Appends x as four little-endian bytes.
inline void put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Reads four little-endian bytes starting at `at`. There is no bounds check, so the caller must
// make sure at + 3 is inside v.
inline uint32_t get32(const std::vector<uint8_t>& v, std::size_t at)
{
    return uint32_t{v[at]} | (uint32_t{v[at + 1]} << 8) | (uint32_t{v[at + 2]} << 16) | (uint32_t{v[at + 3]} << 24);
}

// A 20-byte read request. Word 1 is 0x10000000 plus the byte count, for example 0x10000004 for one
// register, and word 4 is 0x20000100.
inline std::vector<uint8_t> readHeader(uint32_t address, uint32_t bytes)
{
    std::vector<uint8_t> p;
    for (uint32_t w : {0x40000000u, 0x10000000u + bytes, address, 0u, 0x20000100u})
        put32(p, w);
    return p;
}

// The same header layout with 0x40010000 and 0x20000000, followed by the data; the length counts 4
// bytes per word.
inline std::vector<uint8_t> writePacket(uint32_t address, const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : {0x40010000u, 0x10000000u + 4u * static_cast<uint32_t>(words.size()), address, 0u, 0x20000000u})
        put32(p, w);
    for (uint32_t w : words)
        put32(p, w);
    return p;
}

// One opened simulated board seen through the driver; pipe indices as the board lists them.
class WireClient {
public:
    // The open result is stored rather than asserted, so tests can check openResult() themselves.
    WireClient(std::vector<std::string> sockets, int member = 0,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
        : driver_(tqx::board::makeSimulatorDriver(std::move(sockets), timeout))
    {
        openResult_ = driver_->open(member);
    }

    tqx::board::UsbDriver& driver() { return *driver_; }
    int openResult() const { return openResult_; }

    // The sent length is checked only when the driver reports success; the error code is returned
    // either way.
    int write(uint32_t pipe, const std::vector<uint8_t>& bytes)
    {
        std::size_t n = 0;
        const int e = driver_->bulkWrite(pipe, bytes, n);
        if (e == 0) {
            EXPECT_EQ(n, bytes.size());
        }
        return e;
    }

    // One bulk read request of up to `want` bytes; the bytes received.
    std::vector<uint8_t> read(uint32_t pipe, std::size_t want, int* error = nullptr)
    {
        std::vector<uint8_t> buf(want);
        std::size_t n = 0;
        const int e = driver_->bulkRead(pipe, buf, n);
        // When the caller passes an error pointer, it checks the error itself; without one, any
        // error fails the test.
        if (error) {
            *error = e;
        } else {
            EXPECT_EQ(e, 0);
        }
        buf.resize(n);
        return buf;
    }

    // Expects exactly 24 bytes back, a 20-byte header plus one word, with the address echoed at
    // byte 8 and the value at byte 20. The reply pipe is the request pipe plus one.
    uint32_t readRegister(uint32_t address, uint32_t regPipeOut = 0)
    {
        EXPECT_EQ(write(regPipeOut, readHeader(address, 4)), 0);
        auto a = read(regPipeOut + 1, 24);
        EXPECT_EQ(a.size(), 24u);
        // A wrong-sized answer has already failed the test, so a fixed value is returned without
        // reading past the end of the buffer.
        if (a.size() != 24)
            return 0xDEADBEEF;
        EXPECT_EQ(get32(a, 8), address);
        return get32(a, 20);
    }

    // Always goes out on pipe 0.
    void writeRegister(uint32_t address, uint32_t value) { EXPECT_EQ(write(0, writePacket(address, {value})), 0); }

    // Serial command on pipes 2/3: sends, then reads `answer` bytes in one request.
    std::vector<uint8_t> serial(const std::vector<uint8_t>& command, std::size_t answer)
    {
        // The command goes out on pipe 2 and the answer comes back on pipe 3.
        EXPECT_EQ(write(2, command), 0);
        return read(3, answer);
    }

private:
    std::unique_ptr<tqx::board::UsbDriver> driver_;
    int openResult_ = -1;
};

} // namespace tqx::boardsim::test
