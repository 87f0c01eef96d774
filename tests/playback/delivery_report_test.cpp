// The delivery report's bookkeeping: outputs that restart the engine's counter, positions of late halves,
// status errors, retries and failed transfers in its JSON, and the bound on its lists.
#include "delivery_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tqx::playback::test {
namespace {

// With no callback and exceptions turned off, bad JSON gives a discarded value instead of
// throwing, which the tests check with is_discarded.
nlohmann::json parsed(const DeliveryReport& report) {
    return nlohmann::json::parse(report.json(), nullptr, false);
}

// The engine's counter restarts at every play, and the report adds the outputs up. The first
// output ends at 60. The read of 3 after Stop comes while no output runs and is ignored. The
// second output reaches 80, so framesOutput is 60 + 80 = 140.
TEST(DeliveryReport, CountsAcrossOutputsWhoseCounterStartsAgainAtEveryPlay) {
    DeliveryReport report;
    report.outputStarted();
    report.statusRead(0x100, 50);
    report.outputStopped(60);
    report.statusRead(0, 3); // the new load after Stop: no output runs, nothing counts
    report.outputStarted();
    report.statusRead(0x1100, 10);
    LateHalfRecord late;
    late.half = 1;
    late.frames = 63;
    late.firstStreamFrame = 189;
    late.requestOutputFrame = 5;
    late.neededAtOutputFrame = 63;
    late.transferEndOutputFrame = 70;
    report.lateHalf(late);
    report.statusRead(0x100, 80);

    nlohmann::json doc = parsed(report);
    ASSERT_FALSE(doc.is_discarded());
    // Before finish the report is open: complete false, no endTime, and the running output has no
    // stopMs.
    EXPECT_EQ(doc["complete"], false);
    EXPECT_TRUE(doc["endTime"].is_null());
    EXPECT_EQ(doc["framesOutput"], 60 + 80);
    ASSERT_EQ(doc["outputs"].size(), 2u);
    EXPECT_EQ(doc["outputs"][0]["outputFrames"], 60);
    EXPECT_TRUE(doc["outputs"][1]["stopMs"].is_null());
    EXPECT_EQ(doc["outputs"][1]["outputFrames"], 80);
    // Positions of a late half count from the first output on.
    ASSERT_EQ(doc["lateHalves"].size(), 1u);
    // The late half's positions came relative to the second output, as 5, 63 and 70. The 60 frames
    // of the first output are added, giving 65, 123 and 130. firstStreamFrame counts stream
    // frames, not output frames, so 189 stays.
    EXPECT_EQ(doc["lateHalves"][0]["requestOutputFrame"], 65);
    EXPECT_EQ(doc["lateHalves"][0]["neededAtOutputFrame"], 123);
    EXPECT_EQ(doc["lateHalves"][0]["transferEndOutputFrame"], 130);
    EXPECT_EQ(doc["lateHalves"][0]["firstStreamFrame"], 189);

    // finish closes the report with the given reason and an end time; the last counter sample
    // shows the summed count of 140.
    report.finish("stopped");
    doc = parsed(report);
    EXPECT_EQ(doc["complete"], true);
    EXPECT_EQ(doc["end"], "stopped");
    EXPECT_TRUE(doc["endTime"].is_string());
    EXPECT_EQ(doc["counterSamples"].back()["outputFrames"], 140);
}

// Status errors are named by source, and their results are printed as "0x" plus eight upper-case
// hex digits with a non-empty text. A transfer with a result counts as a transfer error. Both
// halves count as half transfers, 2, while only the failed one adds frames, 63, and only the
// failed one is an error.
TEST(DeliveryReport, NamesStatusErrorsRetriesAndFailedTransfers) {
    DeliveryReport report;
    report.statusError(StatusSource::Poll, 0xE000006Eu);
    report.statusError(StatusSource::Monitor, 0xE0000013u);
    report.retry(RetryKind::PlayDevice, 1);
    report.retry(RetryKind::ClockRelock, 2);
    TransferRecord failed;
    failed.kind = TransferKind::Half;
    failed.region = 1;
    failed.frames = 63;
    failed.result = 0xA0000001u;
    report.framesSent(failed);
    TransferRecord empty; // the empty last half of a pass answers no transfer result
    empty.kind = TransferKind::Half;
    empty.frames = 0;
    empty.result = 1234;
    report.framesSent(empty);

    const nlohmann::json doc = parsed(report);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["statusErrorCount"], 2);
    EXPECT_EQ(doc["statusErrors"][0]["source"], "poll");
    EXPECT_EQ(doc["statusErrors"][0]["result"], "0xE000006E");
    EXPECT_FALSE(doc["statusErrors"][0]["text"].get<std::string>().empty());
    EXPECT_EQ(doc["statusErrors"][1]["source"], "monitor");
    EXPECT_EQ(doc["retries"][0]["kind"], "play-device");
    EXPECT_EQ(doc["retries"][1]["kind"], "clock-relock");
    EXPECT_EQ(doc["retries"][1]["attempt"], 2);
    EXPECT_EQ(doc["transferErrorCount"], 1);
    EXPECT_EQ(doc["transferErrors"][0]["half"], 1);
    EXPECT_EQ(doc["transferErrors"][0]["result"], "0xA0000001");
    EXPECT_EQ(doc["framesSent"], 63);
    EXPECT_EQ(doc["halfTransfers"], 2);
}

// n is three times the list bound, with one status error and one counter read per step.
TEST(DeliveryReport, LongListsKeepTheirCountAndCounterSamplesStillReachTheEnd) {
    DeliveryReport report(std::chrono::milliseconds(0));
    report.outputStarted();
    const auto n = static_cast<uint32_t>(DeliveryReport::kMaxListEntries) * 3;
    for (uint32_t i = 1; i <= n; ++i) {
        report.statusError(StatusSource::Poll, 0xE000006Eu);
        report.statusRead(0x100, i);
    }
    report.finish("frames");
    const nlohmann::json doc = parsed(report);
    // The count keeps all n errors while the list stops at kMaxListEntries and the report marks
    // the lists truncated.
    EXPECT_EQ(doc["statusErrorCount"], n);
    EXPECT_EQ(doc["statusErrors"].size(), DeliveryReport::kMaxListEntries);
    EXPECT_EQ(doc["listsTruncated"], true);
    // Thinned, the samples still run from the start of the output to its latest count, in order.
    const nlohmann::json& samples = doc["counterSamples"];
    EXPECT_LE(samples.size(), DeliveryReport::kMaxListEntries);
    // The first sample is the start of the output at 0, and the last is the final read of n.
    EXPECT_EQ(samples.front()["outputFrames"], 0);
    EXPECT_EQ(samples.back()["outputFrames"], n);
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(samples[i - 1]["outputFrames"], samples[i]["outputFrames"]) << i;
}

} // namespace
} // namespace tqx::playback::test
