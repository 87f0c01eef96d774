// The scripted driver and its small board model.
#include "fake_board.h"

#include "board/library/library_state.h"
#include "board/protocol/register_packets.h"
#include "board/protocol/wire.h"

#include <cerrno>
#include <cstdio>

namespace tqx::board::test {

namespace {

// Produces "R 0x00000010 0x00000001"-style lines of 24 characters, which fit the 40-byte buffer.
std::string traceLine(char kind, uint32_t address, uint32_t value) {
    char line[40];
    std::snprintf(line, sizeof line, "%c 0x%08X 0x%08X", kind, address, value);
    return line;
}

// Returns 0 when the pipe index is past the board's pipe list.
uint8_t endpointOf(const FakeBoard& board, uint32_t pipe) {
    return pipe < board.pipes.size() ? board.pipes[pipe].endpointAddress : 0;
}

// Returns the first matching pipe index, or 0xFFFF when no pipe has that endpoint; callers test
// for 0xFFFF.
uint32_t pipeOf(const FakeBoard& board, uint8_t endpoint) {
    for (uint32_t i = 0; i < board.pipes.size(); ++i)
        if (board.pipes[i].endpointAddress == endpoint)
            return i;
    return 0xFFFF;
}

} // namespace

// Register OUT 0x01 and IN 0x81, then serial OUT 0x04 and IN 0x84, at indices 0 to 3 as
// kRegOutPipe to kSerialInPipe expect.
std::vector<PipeDescriptor> standardPipes(uint16_t maxPacket, uint32_t maxTransfer) {
    return {{0x01, maxPacket, maxTransfer},
            {0x81, maxPacket, maxTransfer},
            {0x04, maxPacket, maxTransfer},
            {0x84, maxPacket, maxTransfer}};
}

// Each character fills a whole register at 0x080000D0, D4, D8, DC; missing characters give 0, so
// "AB" stores 0x41, 0x42, 0, 0.
void FakeBoard::setIdentification(const std::string& chars) {
    for (uint32_t i = 0; i < 4; ++i)
        registers[0x080000D0 + 4 * i] = i < chars.size() ? static_cast<unsigned char>(chars[i]) : 0;
}

// Drops the 'R' read lines and 'F' lines, keeping register writes in order.
std::vector<std::string> FakeBoard::writeTrace() const {
    std::vector<std::string> lines;
    for (const std::string& line : trace)
        if (line[0] == 'W')
            lines.push_back(line);
    return lines;
}

std::vector<Request> Script::writesTo(uint32_t pipe) const {
    std::vector<Request> out;
    for (const Request& r : requests)
        if (r.write && r.pipe == pipe)
            out.push_back(r);
    return out;
}

bool ScriptedDriver::isPresent(int memberIndex) {
    return memberIndex >= 0 && static_cast<std::size_t>(memberIndex) < script_->boards.size();
}

// openCalls counts failed attempts too; a scripted failOpen wins over the ENODEV for a missing
// board.
int ScriptedDriver::open(int memberIndex) {
    ++script_->openCalls;
    if (script_->failOpen != 0)
        return script_->failOpen;
    if (!isPresent(memberIndex))
        return ENODEV;
    script_->opened = memberIndex;
    return 0;
}

void ScriptedDriver::close() {
    script_->opened = -1;
}

int ScriptedDriver::readPipeList(std::span<uint8_t, kPipeListBufferSize> buffer, std::size_t& bytesReturned) {
    if (script_->opened < 0)
        return ENODEV;
    bytesReturned = writePipeList(buffer, script_->board().pipes);
    return 0;
}

// Every read is logged, even when nothing waits. One queued entry answers one transfer; when the
// buffer is smaller, the rest stays queued, so a 10-byte answer read with 4 bytes gives 4 now and
// 6 next time. An empty entry returns 0 bytes, like a zero-length packet.
int ScriptedDriver::bulkRead(uint32_t pipeIndex, std::span<uint8_t> buffer, std::size_t& transferred) {
    transferred = 0;
    script_->requests.push_back({false, pipeIndex, buffer.size(), {}});
    auto& queue = script_->pending[pipeIndex];
    if (queue.empty())
        return ETIMEDOUT; // a real board would keep the request waiting
    std::vector<uint8_t>& front = queue.front();
    const std::size_t n = std::min(front.size(), buffer.size());
    std::copy_n(front.begin(), n, buffer.begin());
    transferred = n;
    if (n == front.size())
        queue.pop_front();
    else
        front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
    return 0;
}

// The logged copy keeps at most keepBytes bytes; a scripted failure is used up, reports nothing
// transferred, and the board model never sees the bytes.
int ScriptedDriver::bulkWrite(uint32_t pipeIndex, std::span<const uint8_t> buffer, std::size_t& transferred) {
    transferred = 0;
    Request request{true, pipeIndex, buffer.size(), {}};
    request.bytes.assign(buffer.begin(), buffer.begin() + std::min(buffer.size(), script_->keepBytes));
    script_->requests.push_back(std::move(request));
    if (script_->failNextWrite != 0) {
        const int error = script_->failNextWrite;
        script_->failNextWrite = 0;
        return error;
    }
    transferred = buffer.size();
    // In raw mode, or with no board open, writes are only logged and no answers are queued.
    if (!script_->rawMode && script_->opened >= 0)
        boardTakes(pipeIndex, buffer);
    return 0;
}

void ScriptedDriver::boardTakes(uint32_t pipe, std::span<const uint8_t> bytes) {
    FakeBoard& board = script_->board();
    const uint8_t endpoint = endpointOf(board, pipe);
    // The register channel is endpoint 0x01, or 0x04 when the list has no 0x01. Answers go to the
    // IN pipe whose endpoint has bit 0x80 set, so 0x01 answers on 0x81, pipe 1.
    const bool registerChannel = endpoint == 0x01 || (endpoint == 0x04 && pipeOf(board, 0x01) == 0xFFFF);
    const uint32_t inPipe = pipeOf(board, static_cast<uint8_t>(endpoint | 0x80));

    // A pending data stage takes this whole write as its data: long-write data is stored from
    // awaitingRegister on, while boot-write data is discarded. Either way one status byte answers
    // it.
    if (script_->awaiting != Script::Awaiting::Nothing) {
        if (script_->awaiting == Script::Awaiting::LongWriteData) {
            for (std::size_t i = 0; i < bytes.size(); ++i)
                board.i2c[script_->awaitingSlave][script_->awaitingRegister + static_cast<uint32_t>(i)] =
                    bytes[i];
        }
        script_->awaiting = Script::Awaiting::Nothing;
        script_->queue(inPipe, {board.serialStatus});
        return;
    }

    // Boot memory commands: 0x05 writes and 0x06 reads, with a 24-bit big-endian length in bytes 5
    // to 7, so 00 01 00 means 256.
    if (registerChannel && bytes.size() >= 8 && bytes[1] == 0xE7 && (bytes[0] == 0x05 || bytes[0] == 0x06)) {
        const uint32_t length = (uint32_t{bytes[5]} << 16) | (uint32_t{bytes[6]} << 8) | bytes[7];
        if (bytes[0] == 0x05) {
            script_->awaiting = Script::Awaiting::BootWriteData;
            script_->queue(inPipe, {0});
        } else {
            // Boot reads answer with the bytes 0, 1, 2, … wrapping at 256, followed by a
            // zero-length packet.
            std::vector<uint8_t> data(length);
            for (uint32_t i = 0; i < length; ++i)
                data[i] = static_cast<uint8_t>(i);
            script_->queue(inPipe, std::move(data));
            script_->queue(inPipe, {});
        }
        return;
    }

    if (registerChannel) {
        std::size_t offset = 0;
        // One write may carry several packets back to back. A header whose first word is
        // 0x40000000 requests a read; the length is word 1 minus 0x10000000 and the address is
        // word 2.
        while (offset + wire::kHeaderSize <= bytes.size()) {
            const uint32_t word0 = wire::getU32le(bytes, offset);
            const uint32_t length = wire::getU32le(bytes, offset + 4) - 0x10000000;
            const uint32_t address = wire::getU32le(bytes, offset + 8);
            if (word0 == 0x40000000) {
                offset += wire::kHeaderSize;
                // A board that ignores reads queues nothing, so the library's next bulkRead times
                // out.
                if (!board.answersRegisterReads)
                    continue;
                // The answer echoes the request header, then length/4 words.
                std::vector<uint8_t> answer(wire::kHeaderSize + length);
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset - wire::kHeaderSize),
                            wire::kHeaderSize, answer.begin());
                for (uint32_t i = 0; i < length / 4; ++i) {
                    const uint32_t where = address + 4 * i;
                    const auto hook = board.dynamic.find(where);
                    // A dynamic hook computes the value from the stored one; its result is not
                    // stored back.
                    const uint32_t value = hook != board.dynamic.end() ? hook->second(board.registers[where])
                                                                       : board.registers[where];
                    wire::putU32le(answer, wire::kHeaderSize + 4 * i, value);
                    board.trace.push_back(traceLine('R', address + 4 * i, value));
                }
                script_->queue(inPipe, std::move(answer));
                continue;
            }
            offset += wire::kHeaderSize;
            // Writes into 0x98000000 to 0xA7FFFFFF are traced as one "F address length" line and
            // not stored.
            if (address >= 0x98000000 && address < 0xA8000000) {
                char line[48];
                std::snprintf(line, sizeof line, "F 0x%08X %u", address, length);
                board.trace.push_back(line);
            } else {
                // Stops at the end of the buffer when the payload is short; the offset still skips
                // the full length.
                for (uint32_t i = 0; i < length / 4 && offset + 4 * i + 4 <= bytes.size(); ++i) {
                    const uint32_t value = wire::getU32le(bytes, offset + 4 * i);
                    board.registers[address + 4 * i] = value;
                    board.trace.push_back(traceLine('W', address + 4 * i, value));
                }
            }
            offset += length;
        }
        return;
    }

    // Serial channel.
    if (bytes.empty())
        return;
    const uint8_t code = bytes[0];
    // The 7-bit slave comes from the address byte shifted right, so 0xA0 gives 0x50.
    const uint8_t slave = static_cast<uint8_t>(bytes.size() > 1 ? bytes[1] >> 1 : 0);
    auto readBytes = [&](uint32_t reg, uint32_t length) {
        std::vector<uint8_t> data;
        for (uint32_t i = 0; i < length; ++i)
            data.push_back(board.i2c[slave][reg + i]);
        return data;
    };
    // Short reads: code 0x00 carries an 8-bit register in 4 bytes, and code 0x02 a 16-bit
    // big-endian register in 5 bytes. The last byte is the count, and the answer is the status
    // byte followed by the data; unset bytes read as 0.
    if ((code == 0x00 && bytes.size() == 4) || (code == 0x02 && bytes.size() == 5)) {
        const uint32_t reg = code == 0x02 ? ((uint32_t{bytes[2]} << 8) | bytes[3]) : bytes[2];
        const uint32_t length = bytes.back();
        std::vector<uint8_t> answer{board.serialStatus};
        const std::vector<uint8_t> data = readBytes(reg, length);
        answer.insert(answer.end(), data.begin(), data.end());
        script_->queue(inPipe, std::move(answer));
    } else if (code == 0x01) {
        // Data goes to reg, reg+1 and on; a write of three bytes or fewer has no register byte and
        // stores from 0.
        const std::size_t regBytes = bytes.size() > 3 ? 1 : 0; // the fakes use 8-bit register numbers
        const uint32_t reg = regBytes != 0 ? bytes[2] : 0;
        for (std::size_t i = 2 + regBytes; i < bytes.size(); ++i)
            board.i2c[slave][reg + static_cast<uint32_t>(i - 2 - regBytes)] = bytes[i];
        script_->queue(inPipe, {board.serialStatus});
    } else if ((code == 0x14 || code == 0x15) && bytes.size() == 8) {
        // Long transfers are 8-byte commands: 0x14 reads and 0x15 writes, with a 16-bit register
        // in bytes 3 and 4 and a 24-bit length in bytes 5 to 7.
        const uint32_t reg = (uint32_t{bytes[3]} << 8) | bytes[4];
        const uint32_t length = (uint32_t{bytes[5]} << 16) | (uint32_t{bytes[6]} << 8) | bytes[7];
        if (code == 0x14) {
            script_->queue(inPipe, readBytes(reg, length));
            script_->queue(inPipe, {});
        } else {
            // The data for a long write arrives in the next write, which the awaiting branch above
            // takes.
            script_->awaiting = Script::Awaiting::LongWriteData;
            script_->awaitingSlave = slave;
            script_->awaitingRegister = reg;
            script_->queue(inPipe, {0});
        }
    }
}

// Replaces the library's driver; the test keeps the shared script to queue answers and inspect
// state.
std::shared_ptr<Script> initLibraryWith(std::vector<FakeBoard> boards) {
    auto script = std::make_shared<Script>();
    script->boards = std::move(boards);
    LibraryState::instance().init(std::make_unique<ScriptedDriver>(script));
    return script;
}

// A trailing group of fewer than four bytes is ignored.
std::vector<uint32_t> wordsOf(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> words;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        words.push_back(wire::getU32le(bytes, i));
    return words;
}

} // namespace tqx::board::test
