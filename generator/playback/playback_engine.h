// The playback engine: moves frames into the board's memory, starts, stops and monitors its output.
// The Device Control dialog and `tqx play` own one engine each and drive it; neither the engine nor its
// worker threads touch a user interface.
#pragma once

#include "board_geometry.h"
#include "delivery_observer.h"
#include "message_sink.h"
#include "tqx/platform/auto_reset_event.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CTQXControlMin;
class CTQXBulkDataList;
class CGenOption;
class CTQXSettingHelper;
class CTQXGeneratorViewBulkData;

namespace tqx::playback {

// closed: no board or torn down. open: board open, workers running, board memory being primed.
// primed: the initial transfer is done; Play may start output. playing: the board outputs.
// stopping: Stop is under way. failed: the board stopped answering during output; only shutdown() helps.
enum class PlaybackState { Closed, Open, Primed, Playing, Stopping, Failed };
const char* stateName(PlaybackState state);

// What the engine tells its owner. Delivered on the thread that caused it (a worker or the caller of
// an engine operation); a dialog hands it to its user-interface thread (queued) before touching widgets.
enum class PlaybackEvent {
    StateChanged,     // state() changed
    TransferStarted,  // an initial transfer began: Play and the external-option boxes are unusable
    TransferFinished, // it ended: Play and the external-option boxes are usable again
    OutputStarted,    // the board accepted Play ("Device Play")
    OutputStopped,    // StopDevice ran (the status text is cleared)
};

class PlaybackObserver {
public:
    virtual ~PlaybackObserver() = default;
    virtual void playbackEvent(PlaybackEvent event) = 0;
};

// The objects the engine borrows; their owner (the document, or tqx play) keeps them alive until
// shutdown() has returned.
struct PlaybackSetup {
    CTQXControlMin* control = nullptr;
    CTQXBulkDataList* frames = nullptr;
    CGenOption* options = nullptr;
    CTQXSettingHelper* settings = nullptr;     // holds the loaded timing record and register block
    std::string timingPath;                    // clock-table path for LookupRegValues
    CTQXGeneratorViewBulkData* view = nullptr; // rebuilt under view sync; may be null
    tqx::generator::MessageSink* sink = nullptr;
    PlaybackObserver* observer = nullptr;  // may be null
    std::filesystem::path scriptDirectory; // where the control scripts are; empty = current directory
    uint32_t playStart = 0;                // play range kept by the main frame (remote clients)
    uint32_t playEnd = 0;
};

// First and last frame of a play range; both 0 when none is set.
struct PlayRange {
    uint32_t first = 0;
    uint32_t last = 0;
    bool operator==(const PlayRange&) const = default;
};

// Result of Play (start of output).
enum class PlayResult { Started, OutputParamFailed, PllFailed, PlayDeviceFailed, WrongState };

// Thread contract:
// - start(), play(), stop(), playDevice(), stopDevice(), prime(), optionsChanged(), monitorTick(),
//   viewSyncTick() and shutdown() belong to one controlling thread (the dialog's user-interface thread,
//   or tqx's main thread). They check the state and return the failure result for a wrong one.
// - The two workers: FrameFillThread stages frames into the host buffer, FrameSendThread polls the
//   board every 8 ms and sends staged frames. They never wait for the controlling thread.
// - The getters (state, outputFrames, busyState, ...), readOutputFrames() and setPlayRange() may be
//   called from any thread.
// - Every status read that updates the output frame counter (the send thread's poll, the monitor,
//   Stop, readOutputFrames) holds statusMutex_ from the read to the update, so the counter follows
//   the board's 8-bit counter in the order the board answered, whichever thread read it.
// - shutdown() is synchronous, harmless when already shut down, and also run by the destructor.
// - Each command field is written by the commanding side before it signals the worker's auto-reset
//   event and reset by the worker when done, only if nobody changed it meanwhile; both sides change
//   the fields under commandMutex_. Primes are counted (primeRequests_): a worker that finishes a
//   load or a transfer of an older prime does the newer one next, so no prime is lost. Staging region
//   0 with its count and length is guarded by lock0, region 1 by lock1; both are taken lock0 first.
// - Busy state: 2 while the board memory is loaded outside output (start, Stop, an option change) and
//   until the state is primed; 1 from Play until the next timer tick; 0 otherwise, also after a failed
//   start or Play and in the failed state, where nothing would ever end it.
class PlaybackEngine {
public:
    explicit PlaybackEngine(PlaybackSetup setup);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // The dialog's initialisation: opens the board (deviceId -1: "Not Selected Device"), programs it,
    // computes the geometry, starts both workers and primes the board memory, stops the output and runs
    // "Control_Init.txt". False (state closed, a message shown) when the board cannot be opened.
    bool start(uint32_t deviceId);
    // Start of output (Play). Waits 1 s between the five PlayDevice attempts.
    PlayResult play();
    // Stop of output (Stop), also when the engine is not playing (open or primed): the board's output is
    // stopped, "Control_Stop.txt" runs and the memory is loaded again. False when a half transfer stayed
    // pending ("Picture data sending...") and the output goes on, or when closed, failed or stopping.
    bool stop();
    // The 200 ms monitoring timer: counter update, the end of a single pass, a board that stopped
    // answering. Call it every 200 ms while state() is playing.
    void monitorTick();
    // The view-sync timer (every viewSyncIntervalMs() while playing with ControlSync on).
    void viewSyncTick();
    // After a change of Infinity, PlayMode or ControlSync: re-prime the board memory from the first frame.
    void optionsChanged();
    // Tear-down: ends the workers, closes the board when the engine opened it or found it open.
    void shutdown();

    bool setDeviceOutputParam();
    bool configurePll(); // also used by FrameSendThread; serialised
    int playDevice();
    int stopDevice();
    void prime(bool pauseBetweenSignals);

    // Reads the board's output status now and updates the output frame counter from it; answers the
    // counter. When no board is open or the read fails, the counter is answered as it was.
    uint32_t readOutputFrames();
    // Keeps a play range for the next initial transfer (the next Stop's or option change's load of the
    // board memory). It does not program the board: its SetPlayRange is the caller's.
    void setPlayRange(PlayRange range);
    PlayRange playRange() const;

    PlaybackState state() const { return state_.load(); }
    // The output frame counter as last read by any thread.
    uint32_t outputFrames() const;
    int busyState() const { return busy_.load(); }
    bool finished() const { return finished_.load() != 0; }
    bool endLoaded() const { return endLoaded_.load() != 0; }
    int sendCommand() const { return sendCommand_.load(); }
    int fillCommand() const { return fillCommand_.load(); }
    bool pcMode() const;
    // false for boards that play from their memory only (identification characters 3 and 4 "KF").
    bool pcModeAllowed() const { return pcModeAllowed_; }
    bool boardOpen() const { return boardOpen_.load(); }
    bool infinity() const;
    const BoardGeometry& geometry() const { return geometry_; }
    // Milliseconds since the board accepted Play.
    int64_t elapsedMilliseconds() const;
    // "Video File Frame Count": the list's frames in PC mode, the board's frames in memory mode.
    uint32_t videoFrameCount() const;
    // Last status word read by any thread.
    uint32_t lastStatus() const { return lastStatus_.load(); }
    // Closing is refused while a worker is busy, or when an open board does not answer.
    bool canClose();
    int viewSyncIntervalMs() const;
    // Attaches a listener to the delivery of frames (null detaches). Any thread; returns once no call
    // into the previous listener is running, so the caller may then destroy it. Without a listener the
    // engine pays one atomic load per event.
    void setDeliveryObserver(DeliveryObserver* observer);

private:
    void fillThread();
    void sendThread();
    // Asks both workers for a new load; `announce` makes the state open and the engine busy (outside
    // output) in the same step.
    void requestPrime(bool pauseBetweenSignals, bool announce);
    void initialFill(uint64_t prime);
    void refill();
    bool refillRegion(int region); // true when it staged the last frames
    void initialTransfer();
    void halfTransfer();
    void copyFrames(uint8_t* region, uint32_t count);
    bool readStatus(uint32_t& status);
    uint32_t readStatusWords(uint32_t& status); // the result code of GetOutputStatus
    bool listening() const { return delivery_.load(std::memory_order_acquire) != nullptr; }
    template <typename Call> void deliver(const Call& call);
    // FrameSendThread's poll: readStatus, and what a delivery listener is told of it.
    bool pollStatus(uint32_t& status);
    void checkLateHalf(); // FrameSendThread, after a successful status read
    void updateCounter(uint8_t byte);
    void setState(PlaybackState s);
    void notify(PlaybackEvent e);
    int32_t runScript(const char* name);
    void showResult(uint32_t result);
    void joinWorkers();

    PlaybackSetup setup_;
    BoardGeometry geometry_;
    std::atomic<PlaybackState> state_{PlaybackState::Closed};
    std::atomic<int> busy_{0};
    std::atomic<bool> boardOpen_{false};
    bool pcModeAllowed_ = true;
    bool rawOutput_ = false; // frame 0 comes from a raw file: its byte order applies to the output

    // sBulkPlayContext.
    std::atomic<int> sendCommand_{0};
    std::atomic<int> fillCommand_{0};
    std::mutex commandMutex_;                // command hand-over, primeRequests_, state and busy of a prime
    std::atomic<uint64_t> primeRequests_{0}; // primes asked for (written under commandMutex_)
    std::atomic<uint64_t> stagedPrime_{0};   // the prime whose load is staged (written under lock0 and lock1)
    uint64_t filledPrime_ = 0;               // FrameFillThread only
    std::atomic<bool> quit_{false};
    tqx::platform::AutoResetEvent sendEvent_;
    tqx::platform::AutoResetEvent fillEvent_;
    std::atomic<int> viewRefresh_{0};
    std::atomic<int> endLoaded_{0};
    std::atomic<int> finished_{0};
    std::atomic<uint32_t> filled_{0};
    std::atomic<int> nextHalf_{0};
    std::mutex lock0_; // region 0, count0_, length0_
    std::mutex lock1_; // region 1, count1_, length1_
    uint32_t count0_ = 0;
    uint32_t count1_ = 0;
    uint32_t length0_ = 0;
    uint32_t length1_ = 0;
    uint32_t remaining_ = 0; // FrameFillThread only
    struct FreeBuffer {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeBuffer> staging_; // allocated and freed by FrameFillThread
    uint8_t* region0_ = nullptr;                   // set by FrameFillThread under both locks
    uint8_t* region1_ = nullptr;

    std::mutex statusMutex_;          // a status read with its counter update; taken before counterMutex_
    mutable std::mutex counterMutex_; // output frame counter and its last byte
    uint32_t counter_ = 0;
    uint8_t lastByte_ = 0;
    std::atomic<uint32_t> lastStatus_{0};
    std::atomic<int64_t> startTimeMs_{0};
    std::atomic<uint64_t> playRange_{0}; // first in the low, last in the high 32 bits
    std::mutex pllMutex_;                // the settings helper's register block is shared by both callers

    // Delivery listener: checked without a lock, called under deliveryMutex_ so that detaching waits
    // for a call in progress.
    std::atomic<DeliveryObserver*> delivery_{nullptr};
    std::mutex deliveryMutex_;
    // Late-half detection, FrameSendThread only: new frames sent since the prime, the counter at the
    // status read that showed the request, and the half transfer awaiting the next status read.
    LateHalfRecord pendingHalf_;
    uint64_t streamFrames_ = 0;
    uint32_t requestCounter_ = 0;
    bool halfPending_ = false;
    // The counter counts from the first slot of the board memory: true from Play until a prime during
    // output, after which the board's place in its memory is no longer known from the counter.
    std::atomic<bool> ringPhaseKnown_{false};

    std::thread fillWorker_;
    std::thread sendWorker_;
};

// The 32-bit output frame counter after the board's 8-bit counter read `byte`, the previous byte
// being `lastByte`: the low 8 bits are replaced, and a step from above 0x80 to below 0x80 carries.
uint32_t extendFrameCounter(uint32_t counter, uint8_t lastByte, uint8_t byte);

// "%2d:%02d": whole minutes, then the remaining whole seconds.
std::string formatElapsed(int64_t milliseconds);

} // namespace tqx::playback
