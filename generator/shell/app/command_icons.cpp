// The toolbar's icon of each command: the desktop theme's icon where it has one, else the style's.
#include "command_icons.h"

#include "command_ids.h"

#include <QApplication>
#include <QStyle>

namespace tqx::shell {

namespace {

// QIcon::fromTheme gives the current desktop theme's icon of that name when the theme has one,
// else the fallback. The style's standard icon is built on every call, even when the theme's icon
// is used. It needs a live QApplication so that QApplication::style() returns a style.
QIcon themed(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

// Each toolbar command gets a freedesktop theme name and a QStyle pixmap to fall back on.
QIcon commandIcon(int commandId) {
    switch (commandId) {
    case command::kFileOpen:
        return themed("document-open", QStyle::SP_DialogOpenButton);
    case command::kFileOption:
        return themed("document-properties", QStyle::SP_FileDialogDetailedView);
    case command::kViewFirst:
        return themed("media-skip-backward", QStyle::SP_MediaSkipBackward);
    case command::kViewPrev:
        return themed("media-seek-backward", QStyle::SP_MediaSeekBackward);
    case command::kViewPlay:
        return themed("media-playback-start", QStyle::SP_MediaPlay);
    case command::kViewStop:
        return themed("media-playback-stop", QStyle::SP_MediaStop);
    case command::kViewNext:
        return themed("media-seek-forward", QStyle::SP_MediaSeekForward);
    case command::kViewLast:
        return themed("media-skip-forward", QStyle::SP_MediaSkipForward);
    case command::kZoomUp:
        // The zoom commands fall back to the plain up and down arrows.
        return themed("zoom-in", QStyle::SP_ArrowUp);
    case command::kZoomDown:
        return themed("zoom-out", QStyle::SP_ArrowDown);
    case command::kDeviceSelect:
        return themed("computer", QStyle::SP_ComputerIcon);
    case command::kDeviceSetting:
        return themed("preferences-system", QStyle::SP_FileDialogContentsView);
    case command::kPictureSend:
        return themed("go-next", QStyle::SP_ArrowRight);
    case command::kDeviceControl:
        return themed("video-display", QStyle::SP_DesktopIcon);
    case command::kHelpTopics:
        return themed("help-contents", QStyle::SP_DialogHelpButton);
    case command::kContextHelp:
        return themed("help-whatsthis", QStyle::SP_TitleBarContextHelpButton);
    // Any other id gets a null QIcon, which callers can test with isNull(). This includes
    // menu-only commands such as kAppExit or kViewJumpTo.
    default:
        return {};
    }
}

} // namespace tqx::shell
