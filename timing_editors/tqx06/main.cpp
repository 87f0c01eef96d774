// Tqx06Timer: the timing file editor of the TQX-06 and LZK-01 MIPI CSI-2 boards, built from the MIPI
// editor's sources with the virtual channel on its page.
#include "mipi_profile.h"

#include "tqx/editors/timer_app.h"

int main(int argc, char** argv) {
    return tqx::editors::runTimerProgram(
        argc, argv, tqx::editors::mipi::makeTqx06Profile(QStringLiteral(TQX_EDITOR_FILE_VERSION)),
        "Timing file editor for the TQX-06 and LZK-01 MIPI CSI-2 boards.");
}
