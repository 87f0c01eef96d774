// DsiTimer: the timing file editor of the TQX-06 DSI and LZK-01 DSI boards.
#include "dsi_profile.h"

#include "tqx/editors/timer_app.h"

int main(int argc, char** argv) {
    return tqx::editors::runTimerProgram(
        argc, argv, tqx::editors::dsi::makeDsiProfile(QStringLiteral(TQX_EDITOR_FILE_VERSION)),
        "Timing file editor for the DSI boards (TQX-06 DSI, LZK-01 DSI).");
}
