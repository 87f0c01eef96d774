// Starting programs and collecting their exit codes.
#include "tqx/platform/process.h"

#include <gtest/gtest.h>

namespace tqx::platform {
namespace {

// runAndWait answers the child's own exit status, here 3 from "exit 3", and leaves ec empty for a
// normal exit whatever its status. In the second call $1 and $# are the shell's positional
// parameters, filled from the words after the "sh" that becomes $0. The test therefore passes only
// if that last argument arrives as exactly one word with its blanks, quotes and dollar sign
// unchanged.
TEST(RunAndWait, ReturnsTheExitCodeAndPassesArgumentsVerbatim) {
    std::error_code ec;
    EXPECT_EQ(runAndWait("sh", {"-c", "exit 3"}, ec), 3);
    EXPECT_FALSE(ec);
    // No shell in between: blanks, quotes and dollar signs arrive as they are.
    EXPECT_EQ(runAndWait("sh", {"-c", R"(test "$1" = 'a "b" $c' && test $# = 1)", "sh", R"(a "b" $c)"}, ec),
              0);
    EXPECT_FALSE(ec);
}

// Each failure answers -1 and gives the reason in ec instead of an exit status.
TEST(RunAndWait, ReportsProgramsThatCannotStartOrDieBySignal) {
    std::error_code ec;
    EXPECT_EQ(runAndWait("tqx-no-such-program-here", {}, ec), -1);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    // A name with a directory part fails the same way as a bare name that is found nowhere.
    EXPECT_EQ(runAndWait("./tqx/no/such/program", {}, ec), -1);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    // In sh, $$ is the shell's own process id, so the shell sends SIGKILL to itself; a death by
    // signal is reported as errc::interrupted, not as an exit code.
    EXPECT_EQ(runAndWait("sh", {"-c", "kill -KILL $$"}, ec), -1);
    EXPECT_EQ(ec, std::errc::interrupted);
    EXPECT_EQ(runAndWait("", {}, ec), -1);
    EXPECT_EQ(ec, std::errc::invalid_argument);
}

TEST(ExecutableDirectory, IsTheFolderOfThisTestProgram) {
    const auto dir = executableDirectory();
    ASSERT_FALSE(dir.empty());
    // This holds only while the test binary is built under the name tqx_platform_tests.
    EXPECT_TRUE(std::filesystem::exists(dir / "tqx_platform_tests"));
}

} // namespace
} // namespace tqx::platform
