// Fuzzes the frame index reader and the frame list: the input is the text of an index whose names
// may point at a few small files (frame, AVI, raw, nested index) prepared in a scratch folder.
#include "bulk_data_list.h"
#include "file_kind.h"
#include "fuzz_sink.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tqx-fuzz-index-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        const std::filesystem::path dir(pattern);
        static const std::filesystem::path removeAtExit = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        // a.frm: two records of 8 data bytes.
        std::string header = le32(2) + le32(2) + std::string(12, '\0') + le32(8) + std::string(16, '\0');
        write(dir / "a.frm", header + std::string(8, 'a') + header + std::string(8, 'b'));
        // b.avi: the smallest AVI with a YUY2 stream of 2 x 2 and one frame.
        std::string avih =
            "avih" + le32(56) + std::string(32, '\0') + le32(2) + le32(2) + std::string(16, '\0');
        std::string strh = "strh" + le32(56) + "vidsYUY2" + std::string(48, '\0');
        std::string strl = "LIST" + le32(4 + static_cast<uint32_t>(strh.size())) + "strl" + strh;
        std::string hdrl =
            "LIST" + le32(4 + static_cast<uint32_t>(avih.size() + strl.size())) + "hdrl" + avih + strl;
        std::string movi = "LIST" + le32(4 + 16) + "movi" + "00dc" + le32(8) + std::string(8, 'c');
        std::string body = "AVI " + hdrl + movi;
        write(dir / "b.avi", "RIFF" + le32(static_cast<uint32_t>(body.size())) + body);
        write(dir / "c.raw", std::string(1024, 'd'));
        write(dir / "d.dat", std::string(100, 'e'));
        write(dir / "n.frmt", "a.frm\nb.avi\n");
        return dir;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tqx::framesource::fuzz::seedCorpus(
        *argc, *argv, {"a.frm\nb.avi\r\nc.raw\n\nd.dat\n", "n.frmt\na.frm\n", "./a.frm\r\rb.avi"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto names = tqx::framesource::splitIndexNames(text);
    if (names.size() > 4096)
        return 0; // keeps each run short; the 8192 limit has its own test

    // Opening an index enters its folder; libFuzzer resolves a relative corpus folder against the
    // current directory, so it is restored after every run.
    static const std::filesystem::path startDir = std::filesystem::current_path();
    struct RestoreDir {
        ~RestoreDir() {
            std::error_code ec;
            std::filesystem::current_path(startDir, ec);
        }
    } restore;
    const std::filesystem::path index = scratch() / "list.frmt";
    write(index, text);
    static tqx::framesource::fuzz::DropSink sink;
    CTQXBulkDataList list(sink);
    list.SetRawFormat(4, 4, 16, 1, 0);
    if (list.Open(index.string().c_str())) {
        const int total = list.GetTotalFrames();
        for (int i = 0; i < 8; ++i)
            list.Next();
        list.Prev();
        list.Last();
        list.First();
        list.Seek(total / 2);
        list.SeekFile(1);
        sFrameHeader header;
        list.GetFirstHeader(header);
        list.GetCurrentFileInfo();
        if (total > 0 && list.GetCurrentIndex() >= total)
            __builtin_trap();
    }
    return 0;
}
