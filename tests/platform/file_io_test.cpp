// File reading at 64-bit offsets, atomic replacement and the allocation granularity.
#include "temp_dir.h"
#include "tqx/platform/file_io.h"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqx::platform {
namespace {

using test::readText;
using test::TempDir;
using test::writeText;

// The size is passed along with the pointer, so embedded zero bytes stay in the string.
std::string asText(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ReadFile, ReadsBeyondFourGibibytes) {
    TempDir dir;
    const auto file = dir / "sparse.bin";
    // 2^32 + 12345, an offset beyond what 32 bits can hold.
    constexpr int64_t kOffset = (int64_t{1} << 32) + 12345;
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Writing four bytes at that offset leaves a sparse hole before them, making the file
        // kOffset + 4 bytes long. If the filesystem refuses, the test is skipped instead of
        // failing.
        const bool written = ::pwrite(fd, "MARK", 4, static_cast<off_t>(kOffset)) == 4;
        ::close(fd);
        if (!written)
            GTEST_SKIP() << "the temporary folder holds no large sparse files";
    }
    ReadFile reader;
    // open returns an error code, so false means it succeeded.
    ASSERT_FALSE(reader.open(file));
    EXPECT_EQ(reader.size(), kOffset + 4);

    std::array<std::byte, 8> buffer{};
    std::error_code ec;
    // Only the four bytes before the end are there: a short read, no error.
    EXPECT_EQ(reader.readAt(kOffset, buffer, ec), 4);
    EXPECT_FALSE(ec);
    EXPECT_EQ(asText(std::span(buffer).first(4)), "MARK");

    // Two bytes before the mark, the read takes two zero bytes from the hole plus MARK, six in
    // all. The position then stands at the end, where the next read gives 0.
    reader.seek(kOffset - 2);
    EXPECT_EQ(reader.read(buffer, ec), 6);
    EXPECT_EQ(asText(std::span(buffer).first(6)), std::string("\0\0MARK", 6));
    EXPECT_EQ(reader.position(), kOffset + 4);
    EXPECT_EQ(reader.read(buffer, ec), 0);
}

TEST(ReadFile, ReportsErrors) {
    TempDir dir;
    ReadFile reader;
    EXPECT_EQ(reader.open(dir / "absent"), std::errc::no_such_file_or_directory);
    EXPECT_EQ(reader.open(dir.path()), std::errc::is_a_directory);
    EXPECT_FALSE(reader.isOpen());

    std::array<std::byte, 4> buffer{};
    std::error_code ec;
    // Both opens above failed, so the reader has no descriptor and readAt reports that instead of
    // reading.
    EXPECT_EQ(reader.readAt(0, buffer, ec), -1);
    EXPECT_EQ(ec, std::errc::bad_file_descriptor);

    writeText(dir / "small", "abc");
    ASSERT_FALSE(reader.open(dir / "small"));
    // A negative offset is rejected with invalid_argument even on an open file.
    EXPECT_EQ(reader.readAt(-1, buffer, ec), -1);
    EXPECT_EQ(ec, std::errc::invalid_argument);

    // The descriptor moves with the object, so only moved can still read the three bytes "abc".
    ReadFile moved = std::move(reader);
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(reader.isOpen()); // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(moved.readAt(0, buffer, ec), 3);
}

TEST(WriteFileAtomically, CreatesWithUmaskAndReplacesKeepingMode) {
    TempDir dir;
    const auto file = dir / "out.txt";
    // With umask 022 a new file gets 0666 & ~022 = 0644. The old mask is restored right after the
    // call.
    const mode_t old = ::umask(022);
    const auto created = writeFileAtomically(file, "first");
    ::umask(old);
    ASSERT_FALSE(created);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Replacing a file whose mode is 0600 keeps 0600, not the 0644 the umask would give a new
    // file.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_FALSE(writeFileAtomically(file, "second"));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readText(file), "second");
    // A single entry left in the folder means no temporary file remains after the replacement.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AllocationGranularity, IsAWholeNumberOfPagesOfAtLeast64KiB) {
    const std::size_t granularity = allocationGranularity();
    EXPECT_GE(granularity, 64u * 1024u);
    // The granularity must be a whole number of pages, for example 16 pages of 4096 bytes for 64
    // KiB.
    EXPECT_EQ(granularity % static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), 0u);
}

} // namespace
} // namespace tqx::platform
