// ParaTimer and RwpTimer (built with TQX_RWP01=1): the timing file editors of the parallel boards.
#include "para_profile.h"

#include "tqx/editors/timer_app.h"

int main(int argc, char** argv) {
    return tqx::editors::runTimerProgram(
        argc, argv,
        tqx::editors::parallel::makeParallelProfile(TQX_RWP01 != 0, QStringLiteral(TQX_EDITOR_FILE_VERSION)),
        TQX_RWP01 != 0 ? "Timing file editor for the RWP-01 board."
                       : "Timing file editor for the parallel TQX boards (TQX-03, TQX-09).");
}
