// Fuzzes the remote-control request decoder and the message handling behind it on arbitrary bytes.
#include "remote_dispatch.h"
#include "remote_target.h"
#include "wire_format.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A program without a document, so every message runs its checks and nothing touches a board or a file.
struct EmptyTarget final : tqx::shell::remote::RemoteTarget {
    tqx::shell::CTQXGeneratorDoc* document() override { return nullptr; }
    bool hasView() const override { return true; }
    tqx::shell::remote::RemoteControlDialog* controlDialog() override { return nullptr; }
    bool deviceControlEnabled() const override { return false; }
    void runDeviceControl() override { std::abort(); }
    const char* timingFilePath() const override { return ""; }
    void pause(int) override {}
    void closeMainWindow() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tqx::shell::remote;
    // Short inputs are padded to a whole request so the decoder sees every field.
    std::span<const uint8_t> bytes(data, size);
    std::array<uint8_t, kRequestBytes> padded{};
    if (size >= 8 && size < kRequestBytes) {
        std::copy(data, data + size, padded.begin());
        bytes = padded;
    }
    const DecodedRequest decoded = decodeRequest(bytes);
    if (decoded.error != DecodeError::None)
        return 0;
    const Request& request = decoded.request;
    check(request.data.size() <= kMaxCopyDataBytes);

    // What decodes encodes back to a request that decodes the same.
    const DecodedRequest again = decodeRequest(encodeRequest(request));
    check(again.error == DecodeError::None && again.request.kind == request.kind &&
          again.request.number == request.number && again.request.data == request.data);

    EmptyTarget target;
    int64_t result = 0;
    if (request.kind == RequestKind::Message)
        result = handleMessage(target, request.number, request.wParam, request.lParam);
    else if (request.kind == RequestKind::CopyData)
        result = handleCopyData(target, request.number, request.data);
    check(result >= -4 && result <= 1);
    return 0;
}
