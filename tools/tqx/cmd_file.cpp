// tqx info and tqx render: analyse a file or frame index as TQXGenerator does, and convert one frame.
#include "commands.h"
#include "json_output.h"
#include "pattern_option.h"

#include "bulk_data_list.h"
#include "file_analysis.h"
#include "file_kind.h"
#include "gen_option.h"
#include "png_writer.h"
#include "view_bulk_data.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tqx::tool {

namespace {

// Player options as the main program reads them, with the command line's overrides (never saved).
struct PlayerOptionFlags {
    // These fields are bound to the command line and applied by load on top of the options file.
    std::string optionsFile;
    std::string timing;
    PatternOption pattern;
    std::optional<int> pictureType;
    std::optional<int> memoryAssign;
    std::string raw;
    bool json = false;

    // The FILE option is handed to the pattern helper, which can then turn pattern:NAME arguments
    // into a path.
    void add(CLI::App& cmd, CLI::Option* file) {
        pattern.add(cmd, file);
        cmd.add_option("--timing", timing,
                       "Timing file whose active size a test pattern is made at (default: the suite's "
                       "timing file, as `tqx paths` shows it)");
        cmd.add_option("--options", optionsFile,
                       "Player options file (default: the player options, as `tqx paths` shows them)");
        cmd.add_option("--picture-type", pictureType,
                       "Picture type code (0 YUY2, 1 YVYU, 2 UYVY, 3 VYUY, 4 RGB565, 12 RGB24, 5-16 raw)");
        cmd.add_option("--memory-assign", memoryAssign,
                       "Memory layout (8 = every sample in its own 16-bit word)");
        cmd.add_option("--raw", raw,
                       "Raw-file layout WIDTH,HEIGHT,BITS,ENDIAN,OFFSET (ENDIAN 0 big, 1 little)");
        cmd.add_flag("--json", json, "Print JSON");
    }

    // The options are loaded first and the command-line overrides applied after, so an override
    // always wins over the file. With no --options, the default-constructed CGenOption loads its
    // usual location. A given file must exist and is opened by its absolute path.
    std::unique_ptr<CGenOption> load() const {
        std::unique_ptr<CGenOption> options;
        if (optionsFile.empty()) {
            options = std::make_unique<CGenOption>();
        } else {
            if (!std::filesystem::is_regular_file(optionsFile))
                throw CommandError{"options file not found: " + optionsFile};
            options = std::make_unique<CGenOption>(std::filesystem::absolute(optionsFile));
        }
        options->Load();
        if (pictureType)
            options->SetPictureType(*pictureType);
        if (memoryAssign)
            options->SetMemoryAssign(*memoryAssign);
        if (!raw.empty()) {
            int v[5];
            char end = 0;
            // The trailing %c makes sscanf return 6 when anything follows the fifth number. For
            // example, "640,480,8,1,0x" is rejected; only exactly five integers pass.
            if (std::sscanf(raw.c_str(), "%d,%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &end) != 5)
                throw CommandError{"--raw wants WIDTH,HEIGHT,BITS,ENDIAN,OFFSET, got \"" + raw + "\""};
            // Example: "640,480,10,1,0" passes, while "640,480,10,2,0" fails on ENDIAN.
            if (v[0] <= 0 || v[1] <= 0 || v[2] <= 0 || (v[3] != 0 && v[3] != 1) || v[4] < 0)
                throw CommandError{
                    "--raw: width, height and bits must be positive, ENDIAN 0 or 1, OFFSET not negative"};
            options->SetRawFormat(v[0], v[1], v[2], v[3], v[4]);
        }
        return options;
    }
};

// The document's analysis; a file it cannot analyse ends the command with the reason.
std::unique_ptr<CTQXBulkDataList> analyse(const std::string& path, CGenOption& options,
                                          const std::string& timing) {
    // An empty --timing stays an empty path instead of being made absolute; any other timing path
    // is made absolute before the analysis.
    tqx::shell::Analysis analysis =
        tqx::shell::analyseFile(path, options, tqx::generator::defaultMessageSink(),
                                timing.empty() ? std::filesystem::path() : std::filesystem::absolute(timing));
    if (!analysis)
        throw CommandError{tqx::shell::analysisErrorText(analysis, path)};
    // The list is moved out of the analysis, so the caller owns it alone.
    return std::move(analysis.list);
}

// Bytes of a little-endian field, highest address first ("00 00 02 80 ").
std::string hexBytes(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X ", (value >> (8 * i)) & 0xFF);
        out += b;
    }
    return out;
}

// value is the field widened for JSON, raw holds its bits for the hex column, and bytes is the
// field width (2 or 4) that hexBytes prints.
struct HeaderField {
    const char* name;
    int64_t value;
    uint32_t raw;
    int bytes;
};

// The order here is the order in which both the text and the JSON header print. FrameDataSize is
// cast to uint32_t so that its bits can be shown in hex.
std::vector<HeaderField> headerFields(const sFrameHeader& h) {
    return {
        {"PictureWidth", h.PictureWidth, h.PictureWidth, 4},
        {"PictureHeight", h.PictureHeight, h.PictureHeight, 4},
        {"Gradation", h.Gradation, h.Gradation, 2},
        {"SourceKind", h.SourceKind, h.SourceKind, 2},
        {"FrameNo", h.FrameNo, h.FrameNo, 4},
        {"FrameDataSize", h.FrameDataSize, static_cast<uint32_t>(h.FrameDataSize), 4},
        {"ImageFormat", h.ImageFormat, h.ImageFormat, 4},
        {"TimeStamp", h.TimeStamp, h.TimeStamp, 4},
    };
}

struct FileLine {
    std::string name;
    int kind;
    int frames;
    int frameDataSize;
};

// For a frame index, each entry gives one line with its own kind, frame count and first header's
// FrameDataSize. Any other kind gives one line from the list itself, with size 0 when there is no
// file info.
std::vector<FileLine> filesOf(CTQXBulkDataList& list) {
    std::vector<FileLine> files;
    if (list.GetKind() == tqx::framesource::kKindFrameIndex) {
        for (int e = 0; e < list.GetEntryCount(); ++e) {
            CTQXBulkData* entry = list.GetEntry(e);
            sFrameHeader h;
            entry->GetFirstHeader(h);
            files.push_back(
                {list.GetFileName(e), entry->GetKind(), entry->GetTotalFrames(), h.FrameDataSize});
        }
    } else {
        CTQXBulkDataInfo* info = list.GetFileInfo(0);
        files.push_back({list.GetFileName(0), list.GetKind(), list.GetTotalFrames(),
                         info ? info->Header().FrameDataSize : 0});
    }
    return files;
}

// The first header comes from the list as a whole; for a frame index that is the first entry's
// header.
void runInfo(const std::string& fileArgument, const PlayerOptionFlags& flags) {
    const std::string path = flags.pattern.path(fileArgument);
    std::unique_ptr<CGenOption> options = flags.load();
    std::unique_ptr<CTQXBulkDataList> list = analyse(path, *options, flags.timing);
    sFrameHeader header;
    list->GetFirstHeader(header);
    const std::vector<FileLine> files = filesOf(*list);
    const int kind = list->GetKind();
    // The analysis is printed either way, but a file the player cannot show a frame of is a failure.
    const auto failWithoutFrames = [&] {
        if (list->GetTotalFrames() == 0)
            throw CommandError{path + " has no frames"};
    };

    if (flags.json) {
        Json doc;
        doc["path"] = path;
        doc["kind"] = kind;
        doc["kindName"] = std::string(tqx::framesource::kindName(kind));
        doc["fileKind"] = options->GetFileKind();
        doc["totalFrames"] = list->GetTotalFrames();
        doc["files"] = Json::array();
        for (const FileLine& file : files) {
            Json item;
            item["name"] = file.name;
            item["kind"] = file.kind;
            item["frames"] = file.frames;
            item["frameDataSize"] = file.frameDataSize;
            doc["files"].push_back(std::move(item));
        }
        Json fields = Json::object();
        for (const auto& field : headerFields(header))
            fields[std::string(field.name)] = field.value;
        doc["header"] = std::move(fields);
        printJson(doc);
        failWithoutFrames();
        return;
    }
    std::printf("path:          %s\n", path.c_str());
    std::printf("kind:          %d (%s)\n", kind, std::string(tqx::framesource::kindName(kind)).c_str());
    std::printf("FileKind:      %d\n", options->GetFileKind());
    std::printf("total frames:  %d\n", list->GetTotalFrames());
    std::printf("files:\n");
    for (const FileLine& f : files) {
        std::printf("  %s  (%s, %d frames, frame data size %d)\n", f.name.c_str(),
                    std::string(tqx::framesource::kindName(f.kind)).c_str(), f.frames, f.frameDataSize);
    }
    std::printf("header of the first file:\n");
    for (const HeaderField& f : headerFields(header)) {
        // Four-byte fields print as signed 32-bit numbers, so raw 0xFFFFFFFF shows -1. Two-byte
        // fields print their stored value.
        std::printf("  %-14s %-13s %" PRId64 "\n", f.name, hexBytes(f.raw, f.bytes).c_str(),
                    f.bytes == 4 ? static_cast<int64_t>(static_cast<int32_t>(f.raw)) : f.value);
    }
    failWithoutFrames();
}

struct RenderFlags {
    int frame = 0;
    std::string png;
    std::string bgra;
};

// The steps run in a fixed order: make the output path absolute, analyse, check the frame number,
// seek, build the display view, then write. Each step that fails ends the command before anything
// is written.
void runRender(const std::string& fileArgument, const RenderFlags& r, const PlayerOptionFlags& flags) {
    const std::string path = flags.pattern.path(fileArgument);
    // This is true both when both paths are given and when neither is. The excludes rule on the
    // command line already stops both, so in practice this catches a call with neither.
    if (r.png.empty() == r.bgra.empty())
        throw CommandError{"give exactly one of --png OUT and --bgra OUT"};
    // Opening a frame index changes the current directory: fix the output path first.
    const std::string out = std::filesystem::absolute(r.png.empty() ? r.bgra : r.png).string();
    std::unique_ptr<CGenOption> options = flags.load();
    std::unique_ptr<CTQXBulkDataList> list = analyse(path, *options, flags.timing);
    const int total = list->GetTotalFrames();
    if (total == 0)
        throw CommandError{path + " has no frames"};
    // With 10 frames, the accepted range is 0 to 9 and the message reads "(0..9)".
    if (r.frame < 0 || r.frame >= total)
        throw CommandError{"frame " + std::to_string(r.frame) + " is out of range (0.." +
                           std::to_string(total - 1) + ")"};
    // The list is positioned on the requested frame before the view is built from it.
    if (!list->Seek(r.frame))
        throw CommandError{"cannot read frame " + std::to_string(r.frame)};

    CTQXGeneratorViewBulkData view;
    if (!view.Build(list.get(), options.get()))
        throw CommandError{"frame " + std::to_string(r.frame) + " has nothing to show"};
    const sViewBitmapHeader bitmap = view.GetBitmapHeader();
    const int width = bitmap.header.biWidth;
    const int height = bitmap.header.biHeight;
    const int bufferSize = view.GetBufferSize();

    if (!r.bgra.empty()) {
        // The display buffer is written unchanged. The stream state is checked after close, so a
        // failed write or close is both reported.
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(view.GetBuffer()), bufferSize);
        file.close();
        if (!file)
            throw CommandError{"cannot write " + out};
    } else {
        if (width <= 0 || height <= 0)
            throw CommandError{"the picture has no size"};
        // The limit is 2^28 = 268,435,456 pixels. The product is computed in 64 bits so that large
        // sizes cannot overflow int. 16384 x 16384 is exactly the limit and passes; 16385 x 16384
        // does not.
        constexpr int64_t kMaxPngPixels = int64_t{1} << 28;
        if (static_cast<int64_t>(width) * height > kMaxPngPixels)
            throw CommandError{"the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " is too large for a PNG"};
        const std::string error = tqx::framesource::writeDisplayPng(
            out, view.GetBuffer(), static_cast<std::size_t>(bufferSize), width, height);
        if (!error.empty())
            throw CommandError{"cannot write " + out + ": " + error};
    }
    if (flags.json) {
        Json doc;
        doc["path"] = path;
        doc["frame"] = r.frame;
        doc["width"] = width;
        doc["height"] = height;
        doc["bufferSize"] = bufferSize;
        // The format reported follows which output was chosen: an empty --png means --bgra was
        // given.
        doc["format"] = r.png.empty() ? "bgra" : "png";
        doc["output"] = out;
        printJson(doc);
    } else {
        std::printf("frame %d of %s: %d x %d, display buffer %d bytes -> %s\n", r.frame, path.c_str(), width,
                    height, bufferSize, out.c_str());
    }
}

} // namespace

// Each command gets its own shared state captured by its callback, so info and render never share
// bound fields.
void addFileCommands(CLI::App& app) {
    {
        auto* cmd =
            app.add_subcommand("info", "Analyse a frame, AVI, raw or frame index file as TQXGenerator does");
        auto path = std::make_shared<std::string>();
        auto flags = std::make_shared<PlayerOptionFlags>();
        auto* file =
            cmd->add_option("FILE", *path, "File to analyse (or a test pattern: pattern:NAME[,option...])");
        flags->add(*cmd, file);
        cmd->callback([path, flags] { runInfo(*path, *flags); });
    }
    {
        auto* cmd =
            app.add_subcommand("render", "Convert one frame with the display conversion and write it");
        auto path = std::make_shared<std::string>();
        auto flags = std::make_shared<PlayerOptionFlags>();
        auto render = std::make_shared<RenderFlags>();
        auto* file =
            cmd->add_option("FILE", *path, "File to read (or a test pattern: pattern:NAME[,option...])");
        cmd->add_option("--frame", render->frame, "Frame index (default 0)");
        auto* png = cmd->add_option("--png", render->png, "Write the picture as PNG");
        auto* bgra =
            cmd->add_option("--bgra", render->bgra, "Write the display buffer (4 bytes a pixel: B, G, R, 0)");
        // --png and --bgra are mutually exclusive at parse time; runRender still rejects a call
        // with neither.
        png->excludes(bgra);
        flags->add(*cmd, file);
        cmd->callback([path, flags, render] { runRender(*path, *render, *flags); });
    }
}

} // namespace tqx::tool
