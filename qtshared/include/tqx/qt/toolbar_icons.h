// The main window's toolbar: its commands in toolbar order and the icon artwork of each.
#pragma once

#include <QIcon>
#include <QString>

#include <optional>
#include <span>

namespace tqx::qt {

// Toolbar commands by their command identifiers.
enum class ToolbarCommand : int {
    Open = 57601,
    Option = 32803,
    First = 32800,
    Prev = 32778,
    Play = 32801,
    Next = 32777,
    Last = 32799,
    ZoomUp = 32782,
    ZoomDown = 32783,
    Select = 32804,
    Setting = 32806,
    PictureSend = 32805,
    Control = 32807,
    HelpTopics = 57667,
    ContextHelp = 57669,
    Stop = 32797,
};

// The toolbar command of an identifier, or nothing when the command has no toolbar button.
std::optional<ToolbarCommand> toolbarCommand(int commandId);

// One place on the toolbar: a command's button or a separator.
struct ToolbarSlot {
    bool separator = false;
    ToolbarCommand command = ToolbarCommand::Open;
};

// The toolbar from left to right: Open, Option, |, First, Prev, Play, Next, Last, Zoom Up, Zoom Down, |,
// Select, Setting, Picture Send, Control, |, Help Topics, context help, Stop.
std::span<const ToolbarSlot> toolbarLayout();

// The resource path of a command's SVG artwork (":/tqx/toolbar/<name>.svg").
QString toolbarIconPath(ToolbarCommand command);

// The command's icon, drawn from its SVG at whatever size and pixel ratio it is shown.
QIcon toolbarIcon(ToolbarCommand command);
// The same by command identifier; a null icon for a command that has no toolbar button.
QIcon toolbarIcon(int commandId);

// The command's tooltip, the text after the line break of its prompt string ("Open", "Picture Send").
QString toolbarToolTip(ToolbarCommand command);

} // namespace tqx::qt
