// Register semantics of the simulated board, with clock lock and paced play-out.
#include "register_model.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "frame_memory.h"
#include "line_log.h"

namespace tqx::boardsim {

namespace {

using std::chrono::nanoseconds;

constexpr uint32_t kBlockShift = 20;

bool isReadOnly(uint32_t address) {
    switch (address) {
    case reg::kConfigWord:
    case reg::kRevisionWord:
    case reg::kVersionWord:
    case reg::kIdentification0:
    case reg::kIdentification0 + 4:
    case reg::kIdentification0 + 8:
    case reg::kIdentification0 + 12:
    case reg::kUsbStatus:
    case reg::kOutputStatus:
        return true;
    default:
        return false;
    }
}

bool externalPixelClock(ClockGroup group, uint32_t control) {
    return group == ClockGroup::kDirect && (control & 0xC0000) != 0;
}

} // namespace

RegisterModel::RegisterModel(const BoardConfig& config, const FaultConfig& faults, FrameMemory& memory,
                             LineLog& outputLog)
    : config_(config), faults_(faults), memory_(memory), outputLog_(outputLog),
      group_(clockGroupOf(boardKindOf(config.identity.chars))) {}

nanoseconds RegisterModel::realNow() const {
    if (config_.clock)
        return config_.clock();
    return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

nanoseconds RegisterModel::boardNow() const {
    return nanoseconds(static_cast<int64_t>(static_cast<double>(realNow().count()) * config_.speed));
}

uint32_t RegisterModel::stored(uint32_t address) const {
    auto it = values_.find(address);
    return it == values_.end() ? 0 : it->second;
}

bool RegisterModel::locked(const Synthesiser& s) const {
    return s.running && s.megahertz > 0 && !faults_.pllNeverLocks && s.starts >= faults_.pllLockAttempt &&
           boardNow() >= s.lockAt;
}

bool RegisterModel::clocksLocked() const {
    if (group_ != ClockGroup::kMipi)
        return locked(pixel_);
    // Kind 2 has its own transmit synthesiser; the other MIPI kinds derive it from the pixel clock.
    return locked(pixel_) && (boardKindOf(config_.identity.chars) != 2 || locked(transmit_));
}

void RegisterModel::startSynthesiser(Synthesiser& s, double megahertz) {
    s.running = true;
    ++s.starts;
    s.megahertz = megahertz;
    s.startedAt = boardNow();
    s.lockAt = s.startedAt + kLockDelay;
}

uint32_t RegisterModel::read(uint32_t address) {
    switch (address) {
    case reg::kConfigWord:
        return config_.configurationWord();
    case reg::kStatusWord: {
        // Bit 2: the output link is ready. Parallel boards are always ready, MIPI boards once their
        // clocks have locked.
        const bool ready = group_ != ClockGroup::kMipi || clocksLocked();
        return (stored(address) & ~4u) | (ready ? 4u : 0u);
    }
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
    case reg::kPixelSynth:
        if (group_ == ClockGroup::kDirect)
            return pixel_.control; // this synthesiser reports no lock
        return (pixel_.control & ~2u) | (locked(pixel_) ? 2u : 0u);
    case reg::kTransmitSynth: {
        const bool own = boardKindOf(config_.identity.chars) == 2;
        const bool l = group_ == ClockGroup::kMipi && (own ? locked(transmit_) : locked(pixel_));
        return (transmit_.control & ~2u) | (l ? 2u : 0u);
    }
    case reg::kLockStatus:
        return (stored(address) & ~(1u << 19)) |
               (group_ == ClockGroup::kMipi && clocksLocked() ? 1u << 19 : 0u);
    case reg::kOutputStatus:
        return (active_ ? kStatusActive : 0) | (request_ ? kStatusHalfRequest : 0) |
               (ended_ ? kStatusEnd : 0);
    case reg::kPlayControl:
        return playControl();
    default:
        return stored(address);
    }
}

uint32_t RegisterModel::playControl() const {
    // Bits 16-23 count the data loader's fetches of the play-order table; it fetches continuously, so
    // a host that waits for the register to change sees it change within a few reads.
    uint32_t fetches = 0;
    if (!faults_.loaderStalls)
        fetches = static_cast<uint32_t>(realNow() / kLoaderFetchPeriod) & 0xFF;
    return counter_ | (uint32_t{rangeLength_} << 8) | (fetches << 16);
}

void RegisterModel::writeClockRegister(uint32_t address, uint32_t value) {
    values_[address] = value;
    const uint32_t p14 = stored(reg::kPixelSynth + 4);
    const uint32_t p18 = stored(reg::kPixelSynth + 8);
    const uint32_t p1c = stored(reg::kPixelSynth + 12);
    if (group_ == ClockGroup::kDirect) {
        if (address == reg::kPixelSynth) {
            pixel_.control = value;
        } else if (address == reg::kPixelSynth + 12 && (value & 0x10000) != 0) {
            // The parameters load when the last one is written with its enable bit (16).
            startSynthesiser(pixel_, directSynthesiserMHz((p14 >> 8) & 0xFF, p14 & 0xFF, (p18 >> 8) & 0xFF,
                                                          p18 & 0xFF, (p1c >> 8) & 0xFF));
        }
        if (address == reg::kTransmitSynth)
            transmit_.control = value;
        return;
    }
    // Control word: bit 0 holds the synthesiser in reset while its parameters are written;
    // a write with bit 4 set and bit 0 clear starts it, and it locks after kLockDelay.
    auto control = [&](Synthesiser& s, double mhz) {
        s.control = value;
        if ((value & 1) != 0) {
            s.running = false;
        } else if ((value & 0x10) != 0) {
            startSynthesiser(s, mhz);
        }
    };
    if (address == reg::kPixelSynth)
        control(pixel_, synthesiserMHz(p14 & 0xFFF, p14 >> 12, p18 & 0xFFF, p18 >> 12, p1c));
    if (address == reg::kTransmitSynth) {
        const uint32_t t54 = stored(reg::kTransmitSynth + 4);
        const uint32_t t58 = stored(reg::kTransmitSynth + 8);
        control(transmit_, transmitSynthesiserMHz(t54 & 0xFFF, t54 >> 12, t58 & 0xFFF, t58 >> 12));
    }
}

void RegisterModel::write(uint32_t address, uint32_t value) {
    if (isReadOnly(address))
        return;
    switch (address) {
    case reg::kPixelSynth:
    case reg::kPixelSynth + 4:
    case reg::kPixelSynth + 8:
    case reg::kPixelSynth + 12:
    case reg::kTransmitSynth:
    case reg::kTransmitSynth + 4:
    case reg::kTransmitSynth + 8:
        writeClockRegister(address, value);
        return;
    case reg::kFrameInfoWord:
        values_[address] = value;
        if (stored(reg::kFrameInfoCommand) == 0x100)
            recordFrame(value);
        return;
    case reg::kFrameCount:
        // The host programs the frame count before the first frames of a new load.
        values_[address] = value;
        frameList_.clear();
        return;
    case reg::kPlayControl:
        counter_ = static_cast<uint8_t>(value);
        rangeLength_ = static_cast<uint8_t>(value >> 8);
        return;
    case reg::kPlayMode:
        values_[address] = value;
        if (value == 0)
            stopOutput();
        return;
    case reg::kOutputControl:
        values_[address] = value;
        if ((value & 0x100) != 0) {
            // The data loader knows two play modes; with any other value it has nothing to play.
            const uint32_t mode = stored(reg::kPlayMode);
            if (mode == kLoaderPasses || mode == kLoaderLoops)
                startOutput();
        } else {
            stopOutput();
        }
        return;
    default:
        values_[address] = value;
    }
}

void RegisterModel::frameWriteStarted(uint32_t offset, uint32_t bytes) {
    lastWriteOffset_ = offset % memory_.sizeBytes();
    lastWriteBytes_ = bytes;
}

void RegisterModel::recordFrame(uint32_t infoWord) {
    // The information word names the frame: bits 8-31 its length in 32-bit words, bits 0-6 its 1 MiB
    // block (bit 7 is always set by the length's encoding). On a 256 MiB board the block's bit 7 has
    // no place in the word; the board takes it from the frame-memory write just before.
    const uint32_t blocks = memory_.sizeBytes() >> kBlockShift;
    uint32_t block = infoWord & 0x7F;
    if (blocks > 128)
        block |= (lastWriteOffset_ >> kBlockShift) & 0x80;
    FrameRecord r;
    r.offset = block << kBlockShift;
    r.bytes = (infoWord >> 8) * 4;
    if (r.offset != lastWriteOffset_ && outputLog_.isOpen()) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "frame information names block %" PRIu32 " (0x%08" PRIX32
                      "), the frame data went to 0x%08" PRIX32,
                      block, r.offset, lastWriteOffset_);
        outputLog_.note(text);
    }
    frames_[block] = r;
    if (std::find(frameList_.begin(), frameList_.end(), block) == frameList_.end())
        frameList_.push_back(block);
    pending_.insert(block);
    // A frame stored into the half the board asked for answers the request.
    if (request_ && !ended_ && halfCount_ > 0) {
        auto it = std::find(sequence_.begin(), sequence_.end(), block);
        if (it != sequence_.end()) {
            const std::size_t index = static_cast<std::size_t>(it - sequence_.begin());
            if ((index < halfCount_ ? 0 : 1) == requestedHalf_)
                request_ = false;
        }
    }
}

void RegisterModel::startOutput() {
    advance();
    sequence_.clear();
    halfCount_ = 0;
    const uint32_t blocks = memory_.sizeBytes() >> kBlockShift;
    if (rangeLength_ != 0) {
        // Play range: the table holds rangeLength entries when 0xA8000004 bit 0 is set; otherwise the
        // loader runs two entries ahead and plays rangeLength + 1 entries.
        const uint32_t entries = (stored(reg::kTableMode) & 1) != 0 ? rangeLength_ : rangeLength_ + 1u;
        for (uint32_t j = 0; j < entries; ++j) {
            const uint32_t entry = stored(reg::kPlayOrderTable + 4 * j) & 0xFF;
            sequence_.push_back((entry ^ 0x80) % blocks); // entries count 1 MiB blocks from 128 MiB
        }
    } else {
        sequence_ = frameList_;
        halfCount_ = stored(reg::kHalfControl) & 0x7F;
        if (halfCount_ >= sequence_.size())
            halfCount_ = 0;
    }
    loop_ = stored(reg::kPlayMode) == kLoaderLoops;
    geometryNoted_.clear();
    emptyNoted_.clear();
    active_ = true;
    ended_ = false;
    request_ = false;
    position_ = 0;
    waiting_ = false;
    origin_ = boardNow();
    framesSinceOrigin_ = 0;
}

void RegisterModel::stopOutput() {
    if (active_)
        advance();
    active_ = false;
    ended_ = false;
    request_ = false;
    waiting_ = false;
}

std::optional<nanoseconds> RegisterModel::clockRunningSince() const {
    if (group_ == ClockGroup::kDirect) {
        if (externalPixelClock(group_, pixel_.control))
            return nanoseconds(0);
        if (pixel_.running && pixel_.megahertz > 0)
            return pixel_.startedAt;
        return std::nullopt;
    }
    if (!clocksLocked())
        return std::nullopt;
    nanoseconds since = pixel_.lockAt;
    if (boardKindOf(config_.identity.chars) == 2)
        since = std::max(since, transmit_.lockAt);
    return since;
}

nanoseconds RegisterModel::framePeriod() const {
    const double clocks = static_cast<double>(stored(reg::kVerticalStart)) + stored(reg::kVerticalPulse);
    double rate = kFallbackFrameRate;
    if (clocks > 0 && !externalPixelClock(group_, pixel_.control) && pixel_.megahertz > 0)
        rate = pixel_.megahertz * 1e6 / clocks;
    return nanoseconds(std::max<int64_t>(1, std::llround(1e9 / rate)));
}

void RegisterModel::advance() {
    if (active_ && !ended_)
        outputDueFrames();
}

void RegisterModel::outputDueFrames() {
    // Frames are produced only while the output clock runs; a clock (re)started after the pacing
    // origin starts the count again.
    const auto since = clockRunningSince();
    if (!since) {
        origin_ = boardNow();
        framesSinceOrigin_ = 0;
        return;
    }
    if (*since > origin_) {
        origin_ = *since;
        framesSinceOrigin_ = 0;
    }
    for (int n = 0; n < kMaxFramesPerAdvance; ++n) {
        const nanoseconds period = framePeriod();
        const uint64_t due = static_cast<uint64_t>((boardNow() - origin_) / period);
        if (framesSinceOrigin_ >= due)
            return;
        const bool wasWaiting = waiting_;
        if (!outputOneFrame())
            return;
        if (wasWaiting) {
            // Data arrived late: pacing starts again with this frame, without a burst of overdue ones.
            origin_ = boardNow() - period;
            framesSinceOrigin_ = 1;
            return;
        }
        ++framesSinceOrigin_;
    }
}

bool RegisterModel::outputOneFrame() {
    if (sequence_.empty()) {
        if (!loop_) {
            ended_ = true;
            request_ = true;
        }
        return false;
    }
    const uint32_t block = sequence_[position_];
    if (!loop_ && !pending_.contains(block)) {
        // Nothing new to play here: wait a moment for the host's data, then end the pass.
        // The wait is counted from the moment the frame was due (real time).
        if (!waiting_) {
            waiting_ = true;
            const nanoseconds due = origin_ + framePeriod() * static_cast<int64_t>(framesSinceOrigin_ + 1);
            waitingSince_ =
                nanoseconds(static_cast<int64_t>(static_cast<double>(due.count()) / config_.speed));
        }
        if (realNow() - waitingSince_ >= kUnderrunGrace) {
            ended_ = true;
            request_ = true;
        }
        return false;
    }
    waiting_ = false;
    const auto it = frames_.find(block);
    const uint32_t offset = it != frames_.end() ? it->second.offset : block << kBlockShift;
    const uint32_t bytes = it != frames_.end() ? it->second.bytes : lastWriteBytes_;
    if (it == frames_.end() && outputLog_.isOpen() && emptyNoted_.insert(block).second) {
        // A play-order entry for a block no frame information named: the board plays whatever the
        // memory holds there, for the length of the last frame write.
        char text[96];
        std::snprintf(text, sizeof text, "block %" PRIu32 " (0x%08" PRIX32 ") holds no frame", block, offset);
        outputLog_.note(text);
    }
    noteGeometry(block, offset, bytes);
    ++outputFrames_;
    ++counter_;
    pending_.erase(block);
    if (outputLog_.isOpen())
        outputLog_.outputFrame(outputFrames_, offset, memory_.crc32(offset, bytes));
    ++position_;
    if (position_ == sequence_.size())
        position_ = 0;
    if (!loop_ && halfCount_ > 0 && (position_ == halfCount_ || position_ == 0)) {
        // Moving on to the other half: ask the host to refill the half just left.
        request_ = true;
        requestedHalf_ = position_ == 0 ? 1 : 0;
    }
    return true;
}

std::optional<uint32_t> RegisterModel::busBytesPerClock() const {
    // Bus classes: 1 = 8, 2 = 16, 3 = 24 bits per clock. Class 0 is 32 bits only where the output
    // interface says so; an 8-bit bus of raw type 5 (and a TQX-09 at 8 or 16 bits) shares the class.
    uint32_t busClass = 0;
    bool thirtyTwo = false;
    if (values_.contains(reg::kBusWord)) {
        busClass = stored(reg::kBusWord) & 3;
        thirtyTwo = (stored(reg::kOutputInterface) & 1) != 0;
    } else if (values_.contains(reg::kBusConstants)) {
        // Boards of the later kinds get a constant-table entry instead of the bus word.
        switch (stored(reg::kBusConstants) >> 12) {
        case 0x3F:
            busClass = 0;
            break;
        case 0x111:
        case 0x112:
            busClass = 1;
            break;
        case 0x113:
            busClass = 2;
            break;
        case 0x137:
            busClass = 3;
            break;
        default:
            return std::nullopt;
        }
        thirtyTwo = stored(reg::kWidthConstants) == 0x3F21A;
    } else {
        return std::nullopt;
    }
    if (busClass != 0)
        return busClass;
    if (thirtyTwo)
        return 4u;
    return std::nullopt;
}

std::optional<uint64_t> RegisterModel::programmedFrameBytes() const {
    if (group_ == ClockGroup::kMipi)
        return std::nullopt; // the bytes per clock of a link follow its pixel format
    const uint64_t clocks = uint64_t{stored(reg::kActiveLineClocks)} * stored(reg::kActiveLines);
    const auto bytesPerClock = busBytesPerClock();
    if (clocks == 0 || !bytesPerClock)
        return std::nullopt;
    return clocks * *bytesPerClock;
}

void RegisterModel::noteGeometry(uint32_t block, uint32_t offset, uint32_t bytes) {
    if (!outputLog_.isOpen())
        return;
    const auto expected = programmedFrameBytes();
    if (!expected || *expected == bytes || !geometryNoted_.insert(block).second)
        return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "frame at 0x%08" PRIX32 " holds %" PRIu32 " bytes, the programmed output takes %" PRIu64
                  " (%" PRIu32 " x %" PRIu32 " clocks of %" PRIu32 " bits)",
                  offset, bytes, *expected, stored(reg::kActiveLineClocks), stored(reg::kActiveLines),
                  *busBytesPerClock() * 8);
    outputLog_.note(text);
}

} // namespace tqx::boardsim
