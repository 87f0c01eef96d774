// Message sink helpers and the stderr sink.
#include "message_sink.h"

#include "system_strings.h"

#include <cstdio>
#include <mutex>

namespace tqx::generator {

void StderrMessageSink::show(const Message& message) {
    // The function-local mutex is shared by every StderrMessageSink, and each message goes out in
    // one fprintf under it.
    static std::mutex outputMutex; // keeps lines of messages from two threads apart
    std::lock_guard lock(outputMutex);
    std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
}

MessageSink& defaultMessageSink() {
    // Constructed on the first call and kept for the rest of the process.
    static StderrMessageSink sink;
    return sink;
}

void showErrorText(MessageSink& sink, std::string_view text, MessageIcon icon) {
    // stringId is 0 because the text is free text.
    sink.show(Message{"Error", std::string(text), icon, 0});
}

void showAppMessage(MessageSink& sink, std::string_view text) {
    sink.show(Message{std::string(kApplicationCaption), std::string(text), MessageIcon::Exclamation, 0});
}

// With stringId 0, stringText is ignored and the text is just detail. Otherwise detail "Open
// failed" and string "No file" give "Open failed\nNo file".
void showError(MessageSink& sink, int stringId, std::string_view stringText, std::string_view detail) {
    std::string text(detail);
    if (stringId != 0) {
        text += '\n';
        text += stringText;
    }
    sink.show(Message{std::string(kApplicationCaption), std::move(text), MessageIcon::Exclamation, stringId});
}

void showStringError(MessageSink& sink, int stringId, std::string_view detail) {
    // The string-table text for stringId goes through showError's formatting.
    showError(sink, stringId, systemString(stringId), detail);
}

} // namespace tqx::generator
