// A message sink that drops every message (fuzz targets produce many).
#pragma once

#include "message_sink.h"

namespace tqx::framesource::fuzz {

class DropSink final : public tqx::generator::MessageSink {
public:
    void show(const tqx::generator::Message&) override {}
};

} // namespace tqx::framesource::fuzz

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tqx::framesource::fuzz {

// Writes seed inputs into the corpus folder named on the command line when that folder is empty, so
// that a short run starts from well-formed files instead of from nothing.
inline void seedCorpus(int argc, char** argv, const std::vector<std::string>& seeds) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        const std::filesystem::path dir(argv[i]);
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec) || !std::filesystem::is_empty(dir, ec))
            continue;
        for (std::size_t s = 0; s < seeds.size(); ++s) {
            std::ofstream out(dir / ("seed-" + std::to_string(s)), std::ios::binary);
            out << seeds[s];
        }
    }
}

inline std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

inline std::string chunk(const std::string& id, const std::string& data) {
    std::string c = id + le32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() % 2)
        c += '\0';
    return c;
}

inline std::string listOf(const std::string& type, const std::string& content) {
    return "LIST" + le32(static_cast<uint32_t>(content.size() + 4)) + type + content;
}

// An AVI of width x height with one video stream of the given handler and the given frame chunks.
inline std::string smallAvi(uint32_t width, uint32_t height, const std::string& handler, uint32_t compression,
                            const std::vector<std::string>& frames) {
    const std::string avih = std::string(32, '\0') + le32(width) + le32(height) + std::string(16, '\0');
    const std::string strh = "vids" + handler + std::string(48, '\0');
    const std::string strf = le32(40) + le32(width) + le32(height) + std::string(4, '\0') +
                             le32(compression) + std::string(20, '\0');
    const std::string hdrl = chunk("avih", avih) + listOf("strl", chunk("strh", strh) + chunk("strf", strf)) +
                             listOf("odml", chunk("dmlh", std::string(248, '\0')));
    std::string movi;
    for (const std::string& f : frames)
        movi += chunk("00dc", f);
    const std::string body = "AVI " + listOf("hdrl", hdrl) + chunk("JUNK", std::string(8, '\0')) +
                             listOf("movi", movi) + chunk("idx1", std::string(16 * frames.size(), '\0'));
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

} // namespace tqx::framesource::fuzz
