// Test fixtures: temporary folders and generated files.
#include "fixtures.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tqx::framesource::test {

// mkdtemp replaces the XXXXXX in place with a unique suffix and creates the directory, so the
// string's own buffer is passed and then kept as path_; a failure throws rather than leaving path_
// unset.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tqx-frames-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Copies each recorded message's text, in the order recorded.
std::vector<std::string> RecordingSink::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.text);
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // trunc replaces any earlier file; a failed open and a failed write both leave the stream
    // failed, which the check below turns into an exception naming the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes filled(std::size_t size, unsigned char fill) {
    return Bytes(size, fill);
}

// Each frame gets a 40-byte encoded header, numbered from 0. frameDataSize is written as given
// rather than taken from the frame's length, so a file can declare a size its data does not match.
Bytes frameFile(const std::vector<Bytes>& frames, uint32_t width, uint32_t height, int32_t frameDataSize) {
    Bytes out;
    uint32_t number = 0;
    for (const Bytes& frame : frames) {
        sFrameHeader h;
        h.PictureWidth = width;
        h.PictureHeight = height;
        h.Gradation = 8;
        h.FrameNo = number++;
        h.FrameDataSize = frameDataSize;
        unsigned char bytes[40];
        encodeFrameHeader(h, bytes);
        out.insert(out.end(), bytes, bytes + 40);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// The four characters are read as a little-endian word, so the first character lands in the lowest
// byte.
uint32_t fourccOf(const char* four) {
    unsigned char b[4];
    std::memcpy(b, four, 4);
    return readU32le(b);
}

namespace {

// Byte by byte: GCC 12 mistakes a 4-byte insert into an empty vector for an overflow.
void put32(Bytes& b, uint32_t v) {
    // Least significant byte first, because RIFF sizes are little-endian.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void putId(Bytes& b, const char* four) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(four[i]));
}

// Writes the id, the unpadded size and the data, then one pad byte after odd-sized data so the
// next chunk starts at an even offset; the size field excludes the pad.
Bytes chunk(const char* id, const Bytes& data) {
    Bytes b;
    putId(b, id);
    put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2)
        b.push_back(0);
    return b;
}

// The size counts the 4-byte list type as well as the content.
Bytes list(const char* type, const Bytes& content) {
    Bytes b;
    putId(b, "LIST");
    put32(b, static_cast<uint32_t>(content.size() + 4));
    putId(b, type);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

} // namespace

Bytes aviFile(const AviSpec& avi) {
    Bytes avih(56, 0);
    // Main header fields at the AVI offsets: total frames at 16, a stream count of 1 at 24, and
    // width and height at 32 and 36.
    writeU32le(avih.data() + 16, static_cast<uint32_t>(avi.frames.size()));
    writeU32le(avih.data() + 24, 1);
    writeU32le(avih.data() + 32, avi.width);
    writeU32le(avih.data() + 36, avi.height);
    Bytes strh(56, 0);
    std::memcpy(strh.data(), "vids", 4);
    std::memcpy(strh.data() + 4, avi.handler.data(), 4);
    // strf is a 40-byte bitmap info header: size, width, height, one plane, 16 bits per pixel and
    // the compression code.
    Bytes strf(40, 0);
    writeU32le(strf.data(), 40);
    writeU32le(strf.data() + 4, avi.width);
    writeU32le(strf.data() + 8, avi.height);
    writeU16le(strf.data() + 12, 1);
    writeU16le(strf.data() + 14, 16);
    writeU32le(strf.data() + 16, avi.compression);

    Bytes strl = chunk("strh", strh);
    Bytes sf = chunk("strf", strf);
    strl.insert(strl.end(), sf.begin(), sf.end());
    Bytes hdrl = chunk("avih", avih);
    Bytes strlList = list("strl", strl);
    hdrl.insert(hdrl.end(), strlList.begin(), strlList.end());
    if (avi.withOdmlHeader) {
        Bytes odml = list("odml", chunk("dmlh", Bytes(248, 0)));
        hdrl.insert(hdrl.end(), odml.begin(), odml.end());
    }

    Bytes movi;
    Bytes idx1;
    // idx1 offsets count from the movi type word, so the first chunk sits at 4. Each frame adds
    // its padded chunk size, so a 5-byte frame moves the next offset by 8 + 6 = 14.
    uint32_t offset = 4;
    for (const Bytes& frame : avi.frames) {
        Bytes c = chunk("00dc", frame);
        putId(idx1, "00dc");
        // 0x10 marks every frame as a key frame.
        put32(idx1, 0x10);
        put32(idx1, offset);
        put32(idx1, static_cast<uint32_t>(frame.size()));
        offset += static_cast<uint32_t>(c.size());
        movi.insert(movi.end(), c.begin(), c.end());
    }

    Bytes body;
    putId(body, "AVI ");
    Bytes h = list("hdrl", hdrl);
    body.insert(body.end(), h.begin(), h.end());
    if (avi.junkBeforeMovi) {
        Bytes junk = chunk("JUNK", Bytes(12, 0));
        body.insert(body.end(), junk.begin(), junk.end());
    }
    Bytes m = list("movi", movi);
    body.insert(body.end(), m.begin(), m.end());
    if (avi.withIdx1) {
        Bytes i = chunk("idx1", idx1);
        body.insert(body.end(), i.begin(), i.end());
    }
    Bytes out;
    putId(out, "RIFF");
    // The RIFF size covers everything after the size field, starting with the "AVI " form type.
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace tqx::framesource::test
