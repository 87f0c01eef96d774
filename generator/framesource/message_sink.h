// Message sink: how UI-free code shows the message boxes of TQXGenerator without depending on Qt.
#pragma once

#include <string>
#include <string_view>

namespace tqx::generator {

enum class MessageIcon { None, Stop, Exclamation, Information, Question };

// One message box: caption, full text and icon. stringId is the string-table identifier whose text ends
// the message (0 when the text is free text), so a receiver can tell known messages apart.
struct Message {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    int stringId = 0;
};

// Receives the messages of the frame sources, the playback engine and the control scripts. The Qt
// programs show them in message boxes, tqx prints them on stderr, tests record them.
// Thread contract: show() may be called from any thread that drives the code holding the sink; an
// implementation that touches widgets must hand the message to the user-interface thread itself.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const Message& message) = 0;
};

// Prints "caption: text" on stderr (line breaks of the text kept). Safe from any thread.
class StderrMessageSink final : public MessageSink {
public:
    void show(const Message& message) override;
};

// The sink used where none is given: a process-wide StderrMessageSink.
MessageSink& defaultMessageSink();

// The caption of the application's own message boxes.
inline constexpr std::string_view kApplicationCaption = "TQXGenerator";

// Helpers for the message forms the system uses.
// A fixed English text with caption "Error" and the given icon.
void showErrorText(MessageSink& sink, std::string_view text, MessageIcon icon = MessageIcon::Stop);
// The application's message box (application caption, exclamation icon).
void showAppMessage(MessageSink& sink, std::string_view text);
// TQXGenerator's error helper: detail text, then a line break and the string-table text when stringId
// is not 0; exclamation icon.
void showError(MessageSink& sink, int stringId, std::string_view stringText, std::string_view detail);
// The same with the text of stringId taken from the string table (system_strings.h).
void showStringError(MessageSink& sink, int stringId, std::string_view detail);

} // namespace tqx::generator
