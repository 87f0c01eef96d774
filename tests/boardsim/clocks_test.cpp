// Clock synthesisers of the simulated board: lock after programming, lock status and link-ready bits,
// invalid parameters, and the lock faults.
#include <atomic>

#include <gtest/gtest.h>

#include "boardsim/test_boards.h"
#include "wire_client.h"

namespace tqx::boardsim {
namespace {

using namespace std::chrono_literals;
using test::WireClient;

struct Params {
    uint32_t p[5];
};
// 20 × 54 = 1080, and 1080 / 9 = 120, which falls inside the 1 to 1500 MHz range that locks.
constexpr Params kValid{{54, 1, 1, 9, 1}};   // 20 x 54 / 1 x 1 / 9 / 1 = 120 MHz
constexpr Params kDefault{{53, 24, 1, 0, 8}}; // no division by P3 = 0: never locks

class BoardsimClocks : public ::testing::Test {
protected:
    // Each call replaces any board and client from an earlier call. The board's clock reads the
    // shared counter, so board time moves only through wait(). The lambda captures its own
    // shared_ptr, so the counter outlives any single board.
    void startBoard(const std::string& kind, FaultConfig faults = {})
    {
        auto config = kindConfig(kind);
        config.faults = faults;
        auto ns = now_;
        config.clock = [ns] { return std::chrono::nanoseconds(ns->load()); };
        boards_ = std::make_unique<TestBoards>(std::vector<BoardConfig>{config}, false);
        ASSERT_TRUE(boards_->ok());
        c_ = std::make_unique<WireClient>(boards_->socketPaths());
    }
    // One attempt of the start-and-lock programming at control register `base` (0x10 or 0x50).
    void program(uint32_t base, const Params& v, uint32_t reset = 0x11)
    {
        // Writes the reset value, then P1 | P2 << 12 and P3 | P4 << 12, then P5 for the 0x10
        // synthesiser only. Writing 0x10 last starts the attempt. The synthesiser at 0x50 takes no
        // fifth value, matching the four-value transmit model.
        c_->writeRegister(0x10000000 + base, reset);
        c_->writeRegister(0x10000004 + base, v.p[0] | (v.p[1] << 12));
        c_->writeRegister(0x10000008 + base, v.p[2] | (v.p[3] << 12));
        if (base == 0x10)
            c_->writeRegister(0x1000000C + base, v.p[4]);
        c_->writeRegister(0x10000000 + base, 0x10);
    }
    bool bit(uint32_t address, uint32_t mask) { return (c_->readRegister(address) & mask) != 0; }
    // Moves simulated time only: nothing sleeps, so lock delays of hundreds of milliseconds cost
    // no real time.
    void wait(std::chrono::nanoseconds d) { *now_ += d.count(); }

    // The board clock starts at 5 s rather than at zero.
    std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(5'000'000'000);
    std::unique_ptr<TestBoards> boards_;
    std::unique_ptr<WireClient> c_;
};

TEST_F(BoardsimClocks, StartAndLockKindsLockAfterAShortDelayWithValidParameters)
{
    for (const char* kind : {"TQX-09", "RWP-01"}) {
        SCOPED_TRACE(kind);
        startBoard(kind);
        program(0x10, kValid, 1);
        EXPECT_FALSE(bit(0x10000010, 2)) << "not at once";
        wait(10ms);
        EXPECT_TRUE(bit(0x10000010, 2));
        // 0x12 is the last control value written, 0x10, with lock bit 2 (value 2) added.
        EXPECT_EQ(c_->readRegister(0x10000010), 0x12u) << "control word with the lock bit";
        program(0x10, kDefault, 1);
        wait(500ms);
        EXPECT_FALSE(bit(0x10000010, 2)) << "invalid parameters never lock";
    }
}

TEST_F(BoardsimClocks, MipiKindsReportLockStatusAndLinkReady)
{
    struct Case {
        const char* kind;
        bool needsTransmit;
    };
    // For the TQX-03-MIPI kind, the first synthesiser alone is not enough: all ready bits appear
    // only once the transmit synthesiser at 0x50 is also programmed.
    for (const Case& k : {Case{"TQX-06", false}, Case{"LZK-01 DSI", false}, Case{"TQX-03-MIPI", true}}) {
        SCOPED_TRACE(k.kind);
        startBoard(k.kind);
        // Ready means lock bit 2 set at both 0x10 and 0x50, bit 19 set at 0x10000020, and
        // link-ready bit 4 set at 0x08000010.
        auto allBits = [&] {
            return bit(0x10000010, 2) && bit(0x10000050, 2) && bit(0x10000020, 1u << 19) && bit(0x08000010, 4);
        };
        EXPECT_FALSE(bit(0x08000010, 4)) << "no link before the clocks run";
        program(0x10, kValid);
        wait(350ms);
        EXPECT_TRUE(bit(0x10000010, 2));
        EXPECT_EQ(allBits(), !k.needsTransmit);
        if (k.needsTransmit) {
            // 20 × 30 = 600 MHz, which is in range. The trailing 0 is never written, because
            // program skips P5 at base 0x50.
            program(0x50, {{30, 1, 1, 1, 0}});
            wait(300ms);
            EXPECT_TRUE(allBits());
        }
    }
}

// Direct kinds report link-ready before any programming, and they lock from the parameter writes
// alone, with no start write of 0x10.
TEST_F(BoardsimClocks, DirectKindsAreAlwaysReadyAndTakeParametersWhenWritten)
{
    startBoard("TQX-03");
    EXPECT_TRUE(bit(0x08000010, 4));
    c_->writeRegister(0x10000010, 1);
    c_->writeRegister(0x10000014, 0xABCD0000 | (53 << 8) | 24);
    // The readback keeps the upper 16 bits that were written: 53 is 0x35 in bits 8 to 15 and 24 is
    // 0x18 in the low byte, giving 0xABCD3518.
    EXPECT_EQ(c_->readRegister(0x10000014), 0xABCD3518u);
    c_->writeRegister(0x10000018, 1 << 8);
    c_->writeRegister(0x1000001C, (8 | 0x100) << 8);
    wait(10ms);
    EXPECT_TRUE(bit(0x10000010, 2));
}

TEST_F(BoardsimClocks, LockFaults)
{
    FaultConfig never;
    never.pllNeverLocks = true;
    startBoard("TQX-09", never);
    program(0x10, kValid, 1);
    wait(1s);
    EXPECT_FALSE(bit(0x10000010, 2));

    FaultConfig third;
    // With this fault, each program call counts as one attempt, and only the third one locks. The
    // first two stay unlocked even after their 100 ms wait.
    ASSERT_TRUE(parseFault("pll-lock-attempt=3", third));
    startBoard("TQX-09", third);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        program(0x10, kValid, 1);
        wait(100ms);
        EXPECT_EQ(bit(0x10000010, 2), attempt == 3) << "attempt " << attempt;
    }
}

} // namespace
} // namespace tqx::boardsim
