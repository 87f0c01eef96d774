// MipiTimer: the timing file editor of the TQX-03-MIPI board.
#include "mipi_profile.h"

#include "tqx/editors/timer_app.h"

int main(int argc, char** argv) {
    return tqx::editors::runTimerProgram(
        argc, argv, tqx::editors::mipi::makeMipiProfile(QStringLiteral(TQX_EDITOR_FILE_VERSION)),
        "Timing file editor for the TQX-03-MIPI board.");
}
