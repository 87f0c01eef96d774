// The toolbar's order and icons.
#include "tqx/qt/toolbar_icons.h"

#include <array>
#include <mutex>

// The resources of a static library are registered by hand; Q_INIT_RESOURCE works only outside any
// namespace.
static void registerToolbarArtwork() {
    // Registers the compiled resource named toolbar_icons, so that the ":/tqx/toolbar/..." paths
    // resolve.
    Q_INIT_RESOURCE(toolbar_icons);
}

namespace tqx::qt {

namespace {

using C = ToolbarCommand;

constexpr ToolbarSlot button(C c) {
    return {false, c};
}
// A separator's command field is not used; Open only fills it.
constexpr ToolbarSlot kSeparator{true, C::Open};

// Nineteen slots from left to right: sixteen buttons and three separators.
constexpr std::array kLayout{
    button(C::Open),       button(C::Option),      kSeparator,         button(C::First),
    button(C::Prev),       button(C::Play),        button(C::Next),    button(C::Last),
    button(C::ZoomUp),     button(C::ZoomDown),    kSeparator,         button(C::Select),
    button(C::Setting),    button(C::PictureSend), button(C::Control), kSeparator,
    button(C::HelpTopics), button(C::ContextHelp), button(C::Stop),
};

struct CommandArt {
    C command;
    const char* file;
    const char* toolTip;
};

// One entry per command; toolbarCommand and artOf both search this table linearly, so it decides
// which identifiers have a button.
constexpr std::array kArt{
    CommandArt{C::Open, "open", "Open"},
    CommandArt{C::Option, "option", "Option"},
    CommandArt{C::First, "first", "First"},
    CommandArt{C::Prev, "prev", "Prev"},
    CommandArt{C::Play, "play", "Play"},
    CommandArt{C::Next, "next", "Next"},
    CommandArt{C::Last, "last", "Last"},
    CommandArt{C::ZoomUp, "zoom_up", "Zoom Up"},
    CommandArt{C::ZoomDown, "zoom_down", "Zoom Down"},
    CommandArt{C::Select, "select", "Select"},
    CommandArt{C::Setting, "setting", "Setting"},
    CommandArt{C::PictureSend, "picture_send", "Picture Send"},
    CommandArt{C::Control, "control", "Control"},
    CommandArt{C::HelpTopics, "help_topics", "Help Topics"},
    CommandArt{C::ContextHelp, "context_help", "Help"},
    CommandArt{C::Stop, "stop", "Stop"},
};

// A command missing from kArt falls back to Open's artwork and tooltip instead of failing.
const CommandArt& artOf(C command) {
    for (const CommandArt& art : kArt) {
        if (art.command == command)
            return art;
    }
    return kArt.front();
}

} // namespace

std::span<const ToolbarSlot> toolbarLayout() {
    return kLayout;
}

// An identifier with no kArt entry, e.g. 12345, gives nothing.
std::optional<ToolbarCommand> toolbarCommand(int commandId) {
    for (const CommandArt& art : kArt) {
        if (static_cast<int>(art.command) == commandId)
            return art.command;
    }
    return std::nullopt;
}

QString toolbarIconPath(ToolbarCommand command) {
    // call_once registers the resource exactly once, even when the first icons are asked for from
    // several threads.
    static std::once_flag registered;
    std::call_once(registered, registerToolbarArtwork);
    return QStringLiteral(":/tqx/toolbar/%1.svg").arg(QString::fromLatin1(artOf(command).file));
}

QIcon toolbarIcon(ToolbarCommand command) {
    // QIcon loads an SVG file through the SVG icon engine, which renders it anew for every size.
    return QIcon(toolbarIconPath(command));
}

QIcon toolbarIcon(int commandId) {
    const std::optional<ToolbarCommand> command = toolbarCommand(commandId);
    // An unknown identifier gets a null QIcon, not Open's icon as artOf's fallback would give.
    return command ? toolbarIcon(*command) : QIcon();
}

QString toolbarToolTip(ToolbarCommand command) {
    return QString::fromLatin1(artOf(command).toolTip);
}

} // namespace tqx::qt
