// The playback engine: geometry, the two workers, priming, start, stop and monitoring of the output.
#include "playback_engine.h"

#include "control_script.h"

#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXResultCodes.h"
#include "TQX09USB30/TQXSettingHelper.h"
#include "bulk_data_list.h"
#include "gen_option.h"
#include "system_strings.h"
#include "view_bulk_data.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tqx::playback {

namespace {

using namespace std::chrono_literals;
using tqx::generator::MessageIcon;

constexpr uint32_t kStatusHalfRequest = 0x1000;
constexpr uint32_t kStatusNotReady = 0x1100;
constexpr uint32_t kStatusPassEnded = 0x11100;
constexpr uint32_t kHeaderArea = 20;
constexpr int kSendCommandInitial = 1;
constexpr int kSendCommandHalf = 2;
constexpr int kFillCommandInitial = 1;
constexpr int kFillCommandRefill = 3;
constexpr uint32_t kUnlimited = 0xFFFFFFFFu;

uint64_t packRange(PlayRange range) {
    return uint64_t{range.first} | uint64_t{range.last} << 32;
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

const char* stateName(PlaybackState state) {
    switch (state) {
    case PlaybackState::Closed:
        return "closed";
    case PlaybackState::Open:
        return "open";
    case PlaybackState::Primed:
        return "primed";
    case PlaybackState::Playing:
        return "playing";
    case PlaybackState::Stopping:
        return "stopping";
    case PlaybackState::Failed:
        return "failed";
    }
    return "unknown";
}

std::string formatElapsed(int64_t milliseconds) {
    const int64_t seconds = std::max<int64_t>(0, milliseconds) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
    return text;
}

void PlaybackEngine::FreeBuffer::operator()(uint8_t* p) const {
    std::free(p); // NOLINT(cppcoreguidelines-no-malloc): the staging buffer comes from std::aligned_alloc
}

PlaybackEngine::PlaybackEngine(PlaybackSetup setup) : setup_(std::move(setup)) {
    if (setup_.sink == nullptr)
        setup_.sink = &tqx::generator::defaultMessageSink();
    playRange_ = packRange({setup_.playStart, setup_.playEnd});
}

PlaybackEngine::~PlaybackEngine() {
    shutdown();
}

void PlaybackEngine::setDeliveryObserver(DeliveryObserver* observer) {
    std::lock_guard lock(deliveryMutex_);
    delivery_.store(observer, std::memory_order_release);
}

template <typename Call> void PlaybackEngine::deliver(const Call& call) {
    if (!listening())
        return;
    std::lock_guard lock(deliveryMutex_);
    if (DeliveryObserver* observer = delivery_.load(std::memory_order_acquire))
        call(*observer);
}

void PlaybackEngine::setState(PlaybackState s) {
    if (state_.exchange(s) != s)
        notify(PlaybackEvent::StateChanged);
}

void PlaybackEngine::notify(PlaybackEvent e) {
    if (setup_.observer != nullptr)
        setup_.observer->playbackEvent(e);
}

bool PlaybackEngine::pcMode() const {
    return pcModeAllowed_ && setup_.options->GetPlayMode() != 0;
}

bool PlaybackEngine::infinity() const {
    return setup_.options->GetInfinity() != 0;
}

int32_t PlaybackEngine::runScript(const char* name) {
    const std::filesystem::path path =
        setup_.scriptDirectory.empty() ? std::filesystem::path(name) : setup_.scriptDirectory / name;
    return RunControlScript(*setup_.control, path, *setup_.sink);
}

void PlaybackEngine::showResult(uint32_t result) {
    tqx::generator::showError(*setup_.sink, 0, {}, GetResultCodeText(result));
}

namespace {
void errorBox(tqx::generator::MessageSink& sink, const char* text) {
    tqx::generator::Message m;
    m.caption = "Error";
    m.text = text;
    m.icon = MessageIcon::None;
    sink.show(m);
}
} // namespace

bool PlaybackEngine::start(uint32_t deviceId) {
    if (state_.load() != PlaybackState::Closed)
        return false;
    busy_ = 2;
    CTQXControlMin& control = *setup_.control;
    if (deviceId == 0xFFFFFFFFu) {
        tqx::generator::showStringError(*setup_.sink, tqx::generator::kStrNotSelectedDevice, {});
        busy_ = 0; // nothing will prime: a client may close the control
        return false;
    }
    if (control.IsOpen() == 0) {
        const uint32_t r = control.Open(deviceId);
        if (r != kTQXSuccess) {
            control.Close(); // a failed Open keeps the id; nothing is open
            showResult(r);
            busy_ = 0;
            return false;
        }
    }
    boardOpen_ = true;
    quit_ = false;
    // Taken once here: Play must not wait for the frame list, which the fill thread holds while it copies.
    rawOutput_ = setup_.frames->IsRawFrame(0);

    // Boards whose identification characters 3 and 4 are 'K' and 'F' play from memory only.
    uint32_t id[4] = {};
    bool read = true;
    for (uint32_t i = 0; i < 4 && read; ++i)
        read = control.ReadReg(0x080000D0 + 4 * i, &id[i]) == kTQXSuccess;
    pcModeAllowed_ = !(read && (id[2] & 0xFF) == 'K' && (id[3] & 0xFF) == 'F');

    setDeviceOutputParam();
    if (!configurePll())
        errorBox(*setup_.sink, "Error: ConfigurePLL() Failed.");

    uint32_t megabytes = 0;
    control.GetMemorySize(&megabytes);
    sFrameHeader header{};
    setup_.frames->GetFirstHeader(header);
    geometry_ = BoardGeometry::compute(
        megabytes, header.FrameDataSize > 0 ? static_cast<uint32_t>(header.FrameDataSize) : 0);
    const PlayRange range = playRange();
    control.SetPlayRange(range.first, range.last);
    {
        std::lock_guard lock(counterMutex_);
        counter_ = 0;
    }
    {
        std::lock_guard lock(commandMutex_);
        ++primeRequests_;
        fillCommand_ = kFillCommandInitial;
        sendCommand_ = kSendCommandInitial;
    }
    setState(PlaybackState::Open);
    fillWorker_ = std::thread([this] { fillThread(); });
    fillEvent_.set();
    sendWorker_ = std::thread([this] { sendThread(); });
    sendEvent_.set();

    control.StopOutput();
    runScript(kControlInitScript);
    return true;
}

void PlaybackEngine::prime(bool pauseBetweenSignals) {
    const PlaybackState s = state_.load();
    requestPrime(pauseBetweenSignals, s == PlaybackState::Open || s == PlaybackState::Primed);
}

void PlaybackEngine::requestPrime(bool pauseBetweenSignals, bool announce) {
    if (!fillWorker_.joinable())
        return;
    bool changed = false;
    {
        // One step with the send thread's check whether its transfer is the latest one, so that an older
        // transfer cannot report the engine primed after this request.
        std::lock_guard lock(commandMutex_);
        ++primeRequests_;
        fillCommand_ = kFillCommandInitial;
        sendCommand_ = kSendCommandInitial;
        if (announce) {
            changed = state_.exchange(PlaybackState::Open) != PlaybackState::Open;
            busy_ = 2;
        }
    }
    if (changed)
        notify(PlaybackEvent::StateChanged);
    fillEvent_.set();
    if (pauseBetweenSignals)
        std::this_thread::sleep_for(100ms);
    sendEvent_.set();
}

void PlaybackEngine::optionsChanged() {
    const PlaybackState s = state_.load();
    // During output the board goes on playing while its memory is loaded again; otherwise the engine is
    // busy until the new load is in the board, so that a client polling the busy state can then Play.
    if (s == PlaybackState::Open || s == PlaybackState::Primed || s == PlaybackState::Playing)
        requestPrime(true, s != PlaybackState::Playing);
}

// ---- FrameFillThread -------------------------------------------------------------------------------

void PlaybackEngine::fillThread() {
    pthread_setname_np(pthread_self(), "tqx-fill");
    // Page-aligned staging: total bytes, the 20-byte header area and the trailer room of the last slot.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (std::size_t{geometry_.totalBytes} + 40 + page - 1) / page * page;
    staging_.reset(static_cast<uint8_t*>(std::aligned_alloc(page, bytes)));
    if (staging_ == nullptr)
        tqx::generator::showErrorText(*setup_.sink, "No memory for the staging buffer of " +
                                                        std::to_string(bytes) + " bytes; no frames are sent");
    for (;;) {
        fillEvent_.wait();
        // A prime asked for while this one ran is done right after it: primes are counted, not compared
        // by value, so none is lost.
        bool again = true;
        while (again && !quit_.load()) {
            const uint64_t wanted = primeRequests_.load();
            if (wanted != filledPrime_)
                initialFill(wanted);
            else if (staging_ != nullptr) // a refill; also a wake whose refill was already done
                refill();
            filledPrime_ = wanted;
            std::lock_guard lock(commandMutex_);
            again = primeRequests_.load() != filledPrime_;
            if (!again)
                fillCommand_ = 0;
        }
        if (quit_.load())
            break;
    }
    staging_.reset();
}

void PlaybackEngine::copyFrames(uint8_t* region, uint32_t count) {
    setup_.frames->CopyFramesAndNext(region + kHeaderArea, geometry_.slotSize, geometry_.frameBytes, count);
}

void PlaybackEngine::initialFill(uint64_t prime) {
    const bool loop = infinity();
    const bool pc = pcMode();
    if (staging_ == nullptr) {
        std::scoped_lock both(lock0_, lock1_);
        stagedPrime_ = prime; // nothing to stage; the transfer sends nothing
        return;
    }
    endLoaded_ = 0;
    CTQXBulkDataList& frames = *setup_.frames;
    // The loop flag follows the Infinity this load was made with.
    frames.SetLoop(loop ? 1 : 0);
    frames.SeekFile(0);
    const int total = frames.GetTotalFrames();
    const int current = frames.GetCurrentIndex();
    remaining_ = total > current ? static_cast<uint32_t>(total - current) : 0;
    uint8_t* const buffer = staging_.get();
    {
        std::scoped_lock both(lock0_, lock1_);
        if (remaining_ > geometry_.slotCount || (loop && pc)) {
            count0_ = geometry_.slotCount;
            length0_ = geometry_.totalBytes + kHeaderArea;
        } else {
            count0_ = remaining_;
            length0_ = remaining_ * geometry_.slotSize + kHeaderArea;
        }
        // One contiguous run of slots: region 1 begins exactly half bytes after region 0.
        copyFrames(buffer, count0_);
        region0_ = buffer;
        region1_ = buffer + geometry_.halfBytes;
        count1_ = 0;
        length1_ = kHeaderArea;
        filled_ = 3;
        stagedPrime_ = prime;
    }
    // With Infinity the stream never runs out of frames (the list loops).
    remaining_ = loop ? kUnlimited : remaining_ - count0_;
    endLoaded_ = (remaining_ == 0 || (!loop && !pc)) ? 1 : 0;
}

void PlaybackEngine::refill() {
    if (endLoaded_.load() != 0)
        return;
    const bool last0 = refillRegion(0);
    const bool last1 = refillRegion(1);
    // Only once the last frames are staged and marked unsent: a half transfer that sees the end loaded
    // and nothing unsent declares the stream finished, and would otherwise drop frames still being
    // staged (the last ones, or the empty run that ends the pass).
    if (last0 || last1)
        endLoaded_ = 1;
}

bool PlaybackEngine::refillRegion(int region) {
    const uint32_t bit = region == 0 ? 1u : 2u;
    if ((filled_.load() & bit) != 0)
        return false;
    const uint32_t count = std::min(geometry_.halfCount, remaining_);
    if (viewRefresh_.load() == 1 && setup_.view != nullptr) {
        setup_.view->Build(setup_.frames, setup_.options);
        viewRefresh_ = 0;
    }
    const bool last = count == remaining_;
    {
        std::lock_guard lock(region == 0 ? lock0_ : lock1_);
        uint32_t& c = region == 0 ? count0_ : count1_;
        uint32_t& length = region == 0 ? length0_ : length1_;
        c = count;
        length = last ? count * geometry_.frameBytes + kHeaderArea : geometry_.totalBytes / 2 + kHeaderArea;
        copyFrames(region == 0 ? region0_ : region1_, count);
        filled_.fetch_or(bit);
    }
    if (remaining_ != kUnlimited)
        remaining_ -= count;
    return last;
}

// ---- FrameSendThread -------------------------------------------------------------------------------

uint32_t extendFrameCounter(uint32_t counter, uint8_t lastByte, uint8_t byte) {
    counter = (counter & ~0xFFu) | byte;
    if (lastByte > 0x80 && byte < 0x80)
        counter += 0x100;
    return counter;
}

void PlaybackEngine::updateCounter(uint8_t byte) {
    std::lock_guard lock(counterMutex_);
    counter_ = extendFrameCounter(counter_, lastByte_, byte);
    lastByte_ = byte;
}

uint32_t PlaybackEngine::outputFrames() const {
    std::lock_guard lock(counterMutex_);
    return counter_;
}

uint32_t PlaybackEngine::readStatusWords(uint32_t& status) {
    uint32_t setupWord = 0;
    uint32_t control = 0;
    std::lock_guard lock(statusMutex_);
    const uint32_t r = setup_.control->GetOutputStatus(&status, &setupWord, &control);
    if (r == kTQXSuccess) {
        lastStatus_ = status;
        updateCounter(static_cast<uint8_t>(control));
    }
    return r;
}

bool PlaybackEngine::readStatus(uint32_t& status) {
    return readStatusWords(status) == kTQXSuccess;
}

uint32_t PlaybackEngine::readOutputFrames() {
    // A closed or torn-down engine has no board of its own to ask.
    if (boardOpen_.load()) {
        uint32_t status = 0;
        readStatus(status);
    }
    return outputFrames();
}

void PlaybackEngine::setPlayRange(PlayRange range) {
    playRange_ = packRange(range);
}

PlayRange PlaybackEngine::playRange() const {
    const uint64_t packed = playRange_.load();
    return {static_cast<uint32_t>(packed), static_cast<uint32_t>(packed >> 32)};
}

bool PlaybackEngine::pollStatus(uint32_t& status) {
    const uint32_t r = readStatusWords(status);
    if (r != kTQXSuccess) {
        deliver([&](DeliveryObserver& o) { o.statusError(StatusSource::Poll, r); });
        return false;
    }
    if (listening()) {
        const uint32_t counter = outputFrames();
        deliver([&](DeliveryObserver& o) { o.statusRead(status, counter); });
        checkLateHalf();
    }
    return true;
}

void PlaybackEngine::checkLateHalf() {
    if (!halfPending_)
        return;
    halfPending_ = false;
    LateHalfRecord late = pendingHalf_;
    late.transferEndOutputFrame = outputFrames();
    // Counters wrap at 2^32 like the board's; the difference says which one is ahead.
    const bool boardAhead = static_cast<int32_t>(late.transferEndOutputFrame - late.neededAtOutputFrame) > 0;
    if (late.cause != LateCause::NotRefilled && !boardAhead)
        return;
    deliver([&](DeliveryObserver& o) { o.lateHalf(late); });
}

void PlaybackEngine::sendThread() {
    pthread_setname_np(pthread_self(), "tqx-send");
    std::this_thread::sleep_for(100ms);
    bool pollNow = false;
    for (;;) {
        // Right after a transfer the status is read at once: a board that has played on meanwhile
        // already asks for the next half, and waiting a poll interval would leave it without data.
        const bool signalled = sendEvent_.waitFor(pollNow ? 0ms : 8ms);
        pollNow = false;
        if (quit_.load())
            return;
        if (!signalled) {
            uint32_t status = 0;
            if (pollStatus(status) && (status & kStatusHalfRequest) != 0 && finished_.load() == 0) {
                int idle = 0;
                if (sendCommand_.compare_exchange_strong(idle, kSendCommandHalf))
                    requestCounter_ = outputFrames();
            }
        }
        const int command = sendCommand_.load();
        if (command == kSendCommandInitial) {
            initialTransfer();
            pollNow = true;
        } else if (command == kSendCommandHalf) {
            halfTransfer();
            pollNow = true;
        }
    }
}

void PlaybackEngine::initialTransfer() {
    do
        std::this_thread::sleep_for(100ms);
    while (fillCommand_.load() == kFillCommandInitial && !quit_.load());
    if (quit_.load())
        return;
    notify(PlaybackEvent::TransferStarted);
    CTQXControlMin& control = *setup_.control;
    uint64_t sent = 0;
    TransferRecord transfer;
    {
        std::scoped_lock both(lock0_, lock1_);
        sent = stagedPrime_;
        finished_ = 0;
        const PlayRange range = playRange();
        for (int attempt = 0; attempt < 7; ++attempt) {
            if (attempt > 0)
                deliver([&](DeliveryObserver& o) { o.retry(RetryKind::ClockRelock, attempt); });
            const int32_t locked = control.IsClockLocked();
            sFrameRun run{region0_,
                          length0_,
                          count0_,
                          0,
                          geometry_.slotSize,
                          geometry_.frameBytes,
                          0,
                          {range.first, range.last},
                          kHeaderArea};
            if (region0_ != nullptr)
                transfer.result = control.SendFrames(&run);
            if (control.IsClockLocked() == locked)
                break;
            configurePll();
        }
        filled_ = 0;
        nextHalf_ = 0;
        if (endLoaded_.load() != 0)
            finished_ = 1;
        transfer.frames = region0_ != nullptr ? count0_ : 0;
    }
    // A new load starts the stream again; during output the board's place in its memory no longer
    // follows from the counter.
    streamFrames_ = transfer.frames;
    halfPending_ = false;
    if (state_.load() == PlaybackState::Playing)
        ringPhaseKnown_ = false;
    deliver([&](DeliveryObserver& o) { o.framesSent(transfer); });
    bool latest = false;
    bool primed = false;
    {
        std::lock_guard lock(commandMutex_);
        // Only the load of the latest prime makes the engine ready; after an older one the command stays
        // and the newer load follows at once.
        latest = sent == primeRequests_.load();
        if (latest) {
            sendCommand_ = 0;
            PlaybackState open = PlaybackState::Open;
            primed = state_.compare_exchange_strong(open, PlaybackState::Primed);
            // Busy ends with the primed state, never before it (Play is accepted once busy is 0), and not
            // while Stop is still under way.
            int priming = 2;
            if (primed)
                busy_.compare_exchange_strong(priming, 0);
        }
        if (fillCommand_.load() == 0)
            fillCommand_ = kFillCommandRefill;
    }
    fillEvent_.set();
    notify(PlaybackEvent::TransferFinished);
    if (primed)
        notify(PlaybackEvent::StateChanged);
}

void PlaybackEngine::halfTransfer() {
    CTQXControlMin& control = *setup_.control;
    TransferRecord transfer;
    transfer.kind = TransferKind::Half;
    if (nextHalf_.load() == 1) {
        std::lock_guard lock(lock1_);
        sFrameRun run{
            region1_, length1_, count1_,    geometry_.halfBytes, geometry_.slotSize, geometry_.frameBytes,
            1,        {0, 0},   kHeaderArea};
        transfer.region = 1;
        transfer.frames = count1_;
        transfer.repeated = (filled_.load() & 2u) == 0;
        transfer.result = control.SendFrames(&run);
        nextHalf_ = 0;
        filled_.fetch_and(~2u);
    } else {
        std::lock_guard lock(lock0_);
        sFrameRun run{region0_, length0_, count0_,    0, geometry_.slotSize, geometry_.frameBytes,
                      2,        {0, 0},   kHeaderArea};
        transfer.frames = count0_;
        transfer.repeated = (filled_.load() & 1u) == 0;
        transfer.result = control.SendFrames(&run);
        nextHalf_ = 1;
        filled_.fetch_and(~1u);
    }
    transfer.firstStreamFrame = streamFrames_;
    if (!transfer.repeated)
        streamFrames_ += transfer.frames;
    if (listening()) {
        deliver([&](DeliveryObserver& o) { o.framesSent(transfer); });
        // The board asked for this half when it entered the other one; it needs it again once it has
        // output the other half. The first status read after the transfer tells whether it got there first.
        const uint32_t half = geometry_.halfCount;
        const uint32_t into = ringPhaseKnown_.load() && half > 0 ? requestCounter_ % half : 0;
        pendingHalf_ = LateHalfRecord{};
        pendingHalf_.half = transfer.region;
        pendingHalf_.frames = transfer.frames;
        pendingHalf_.firstStreamFrame = transfer.firstStreamFrame;
        pendingHalf_.requestOutputFrame = requestCounter_;
        pendingHalf_.neededAtOutputFrame = requestCounter_ + (half - into);
        pendingHalf_.cause = transfer.repeated ? LateCause::NotRefilled : LateCause::TransferLate;
        halfPending_ = true;
    }
    if (endLoaded_.load() == 1 && filled_.load() == 0)
        finished_ = 1;
    {
        std::lock_guard lock(commandMutex_);
        if (sendCommand_.load() == kSendCommandHalf) // a prime given meanwhile stays
            sendCommand_ = 0;
        if (fillCommand_.load() == 0)
            fillCommand_ = kFillCommandRefill;
    }
    fillEvent_.set();
}

// ---- Output start, stop and monitoring --------------------------------------------------------------

bool PlaybackEngine::setDeviceOutputParam() {
    CGenOption& o = *setup_.options;
    int width = 0;
    int height = 0;
    int bits = 0;
    int endian = 0;
    int offset = 0;
    o.GetRawFormat(width, height, bits, endian, offset);
    // The frames go out as the file stores them; a raw file (alone or named in a frame index) is swapped
    // by the board when its byte order is little endian. The output starts at frame 0, whose file
    // decides for the whole output.
    const int32_t format[2] = {o.GetPictureType(), rawOutput_ && endian != 0 ? 1 : 0};
    uint32_t flags = 0;
    if (o.GetExternalPclk() != 0)
        flags |= 0x80;
    if (o.GetExternalVHSync() != 0)
        flags |= 0x30;
    if (o.GetExternalTrigger() != 0)
        flags |= 0x01;
    return setup_.control->SetOutputParam(setup_.settings->GetSettingInfo(), format, flags) == kTQXSuccess;
}

bool PlaybackEngine::configurePll() {
    std::lock_guard lock(pllMutex_);
    CTQXSettingHelper& s = *setup_.settings;
    int* block = s.GetRegValueBlock();
    s.LookupRegValues(setup_.timingPath.c_str(), s.GetSettingInfo()->BoardType, block, block + 8);
    return setup_.control->ConfigurePll(block) == kTQXSuccess;
}

int PlaybackEngine::playDevice() {
    CTQXControlMin& control = *setup_.control;
    if (!boardOpen_) {
        tqx::generator::showStringError(*setup_.sink, 15002, {});
        return 0;
    }
    runScript(kControlPlayScript);
    const CGenOption& o = *setup_.options;
    const bool p = o.GetExternalPclk() != 0;
    const bool v = o.GetExternalVHSync() != 0;
    const bool t = o.GetTriggerOut() != 0;
    uint32_t value = 0;
    if (p || v || t) {
        const int32_t kind = control.GetBoardType();
        // A failed read leaves the register alone rather than writing a guessed value.
        if (kind != 3 && kind != 17 && control.ReadReg(0x10000008, &value) == kTQXSuccess) {
            if (p)
                value &= ~0x8000u;
            if (v)
                value &= ~0x3000u;
            if (t)
                value &= ~0x100u;
            control.WriteReg(0x10000008, value);
        }
    }
    if (control.ReadReg(0x10000028, &value) == kTQXSuccess) {
        value = (v || p) ? (value | 0x100000u) : (value & ~0x100000u);
        value = t ? (value | 0x800000u) : (value & ~0x800000u);
        control.WriteReg(0x10000028, value);
    }
    const bool loop = infinity();
    const bool pc = pcMode();
    const uint32_t mode = loop ? (pc ? 1 : 0) : (pc ? 2 : 3);
    uint32_t status = 0;
    uint32_t setupWord = 0;
    uint32_t playControl = 0;
    bool read = false;
    uint32_t statusResult = 0;
    {
        std::lock_guard lock(statusMutex_);
        statusResult = control.GetOutputStatus(&status, &setupWord, &playControl);
        read = statusResult == kTQXSuccess;
        std::lock_guard counter(counterMutex_);
        lastByte_ = 0;
    }
    if (!read)
        deliver([&](DeliveryObserver& listener) { listener.statusError(StatusSource::Play, statusResult); });
    if (!read || (status & kStatusNotReady) != 0)
        return 0;
    const uint32_t r = control.StartOutput(mode);
    if (r == 1 || r == 2 || r == 3) {
        runScript(kControlStartScript);
        startTimeMs_ = nowMs();
        ringPhaseKnown_ = true;
        deliver([](DeliveryObserver& listener) { listener.outputStarted(); });
        notify(PlaybackEvent::OutputStarted);
        return 1;
    }
    tqx::generator::showStringError(*setup_.sink, tqx::generator::kStrPlayFailure, GetResultCodeText(r));
    return 0;
}

PlayResult PlaybackEngine::play() {
    if (state_.load() != PlaybackState::Primed)
        return PlayResult::WrongState;
    busy_ = 1;
    // A failed Play leaves the starting state once its message has been shown: no timer runs to end it,
    // and a remote client would otherwise be refused every busy-checked message, closing included.
    if (!setDeviceOutputParam()) {
        errorBox(*setup_.sink, "Error: SetDeviceOutputParam() Failed.");
        busy_ = 0;
        return PlayResult::OutputParamFailed;
    }
    if (setup_.control->IsClockLocked() == 0 && !configurePll()) {
        errorBox(*setup_.sink, "Error: ConfigurePLL() Failed.");
        busy_ = 0;
        return PlayResult::PllFailed;
    }
    {
        std::scoped_lock lock(statusMutex_, counterMutex_);
        counter_ = 0;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(1000ms);
            deliver([&](DeliveryObserver& o) { o.retry(RetryKind::PlayDevice, attempt); });
        }
        if (playDevice() == 1) {
            setState(PlaybackState::Playing);
            return PlayResult::Started;
        }
    }
    errorBox(*setup_.sink, "Error: PlayDevice() Failed.");
    busy_ = 0;
    return PlayResult::PlayDeviceFailed;
}

int PlaybackEngine::stopDevice() {
    if (!boardOpen_)
        return 0;
    endLoaded_ = 1;
    finished_ = 1;
    setup_.control->StopOutput();
    if (listening()) {
        // The counter once the board has stopped, so that a report's count agrees with what was output.
        uint32_t status = 0;
        if (state_.load() != PlaybackState::Failed)
            readStatus(status);
        const uint32_t counter = outputFrames();
        deliver([&](DeliveryObserver& o) { o.outputStopped(counter); });
    }
    for (int waited = 0; waited <= 5000 && (sendCommand_.load() != 0 || fillCommand_.load() != 0);
         waited += 10)
        std::this_thread::sleep_for(10ms);
    runScript(kControlStopScript);
    // A board that stopped answering gets no new frames.
    if (state_.load() != PlaybackState::Failed)
        requestPrime(false, true);
    notify(PlaybackEvent::OutputStopped);
    return 1;
}

bool PlaybackEngine::stop() {
    // Outside output too: the board may output by itself (started elsewhere, or a pass still ending),
    // so Stop always stops it, runs the stop script and loads the memory again.
    const PlaybackState s = state_.load();
    if (s != PlaybackState::Playing && s != PlaybackState::Primed && s != PlaybackState::Open)
        return false;
    for (int i = 0; i < 99 && sendCommand_.load() == kSendCommandHalf; ++i)
        std::this_thread::sleep_for(10ms);
    if (sendCommand_.load() == kSendCommandHalf) {
        tqx::generator::showStringError(*setup_.sink, tqx::generator::kStrPictureDataSending, {});
        return false;
    }
    busy_ = 2;
    setState(PlaybackState::Stopping);
    uint32_t status = 0;
    const uint32_t r = readStatusWords(status);
    if (r == kTQXSuccess) {
        finished_ = 1;
        stopDevice();
    } else {
        deliver([&](DeliveryObserver& o) { o.statusError(StatusSource::Stop, r); });
        setState(PlaybackState::Failed);
        stopDevice();
        showResult(r);
        busy_ = 0; // nothing primes a board that does not answer: the client may close the control
    }
    return true;
}

void PlaybackEngine::monitorTick() {
    if (state_.load() == PlaybackState::Playing && sendCommand_.load() != kSendCommandHalf) {
        // Memory mode is watched as well, so that a single pass from memory ends and a board that
        // stops answering is noticed in both modes.
        uint32_t status = 0;
        const uint32_t r = readStatusWords(status);
        if (r != kTQXSuccess) {
            deliver([&](DeliveryObserver& o) { o.statusError(StatusSource::Monitor, r); });
            setState(PlaybackState::Failed);
            stopDevice();
            showResult(r);
            busy_ = 0;
        } else {
            if (listening()) {
                const uint32_t counter = outputFrames();
                deliver([&](DeliveryObserver& o) { o.statusRead(status, counter); });
            }
            if ((status & kStatusPassEnded) == kStatusPassEnded && finished_.load() != 0 && !infinity()) {
                setState(PlaybackState::Stopping);
                stopDevice();
            }
        }
    }
    int starting = 1;
    busy_.compare_exchange_strong(starting, 0);
}

void PlaybackEngine::viewSyncTick() {
    viewRefresh_ = 1;
    // Any timer tick ends the starting state of Play.
    int starting = 1;
    busy_.compare_exchange_strong(starting, 0);
}

int PlaybackEngine::viewSyncIntervalMs() const {
    const int speed = setup_.options->GetViewPlaySpeed();
    return speed < 2 ? 100 : speed;
}

int64_t PlaybackEngine::elapsedMilliseconds() const {
    const int64_t start = startTimeMs_.load();
    return start == 0 ? 0 : nowMs() - start;
}

uint32_t PlaybackEngine::videoFrameCount() const {
    if (pcMode()) {
        const int total = setup_.frames->GetTotalFrames();
        return total > 0 ? static_cast<uint32_t>(total) : 0;
    }
    const uint32_t sent = setup_.control->GetFrameCount();
    return sent != 0 ? sent : geometry_.slotCount;
}

bool PlaybackEngine::canClose() {
    if (sendCommand_.load() != 0 || fillCommand_.load() != 0)
        return false;
    if (!boardOpen_ || state_.load() == PlaybackState::Failed)
        return true;
    uint32_t status = 0;
    uint32_t setupWord = 0;
    uint32_t playControl = 0;
    return setup_.control->GetOutputStatus(&status, &setupWord, &playControl) == kTQXSuccess;
}

void PlaybackEngine::joinWorkers() {
    quit_ = true;
    sendCommand_ = -1;
    fillCommand_ = -1;
    // The sender first: it sends from the staging buffer that the fill thread frees when it ends.
    sendEvent_.set();
    if (sendWorker_.joinable())
        sendWorker_.join();
    fillEvent_.set();
    if (fillWorker_.joinable())
        fillWorker_.join();
}

void PlaybackEngine::shutdown() {
    if (state_.load() == PlaybackState::Closed && !fillWorker_.joinable() && !boardOpen_)
        return;
    joinWorkers();
    if (boardOpen_)
        setup_.control->Close();
    boardOpen_ = false;
    sendCommand_ = 0;
    fillCommand_ = 0;
    busy_ = 0;
    setState(PlaybackState::Closed);
}

} // namespace tqx::playback
