// tqx demo-clip: writes the generated demo clip (colour bars, moving marker, frame number) as a frame file.
#include "commands.h"

#include "demo_clip.h"

#include <cstdio>
#include <memory>
#include <string>

namespace tqx::tool {

// The output path and clip size live in a shared Args captured by the callback, so the bound
// fields survive until the callback runs. Unset options keep DemoClipSize's own defaults.
void addDemoCommands(CLI::App& app) {
    struct Args {
        std::string out;
        tqx::framesource::DemoClipSize clip;
    };
    auto args = std::make_shared<Args>();
    CLI::App* cmd = app.add_subcommand(
        "demo-clip",
        "Write the demo clip: 1080p UYVY 4:2:2 colour bars with a moving marker and the frame number");
    cmd->add_option("OUT", args->out, "Frame file to write (.frm)")->required();
    cmd->add_option("--frames", args->clip.frames, "Number of frames (default 180, three seconds at 60 Hz)")
        ->check(CLI::Range(1, 100000));
    cmd->add_option("--width", args->clip.width, "Picture width, even (default 1920)")
        ->check(CLI::Range(64, 16384));
    cmd->add_option("--height", args->clip.height, "Picture height (default 1080)")
        ->check(CLI::Range(64, 16384));
    cmd->callback([args] {
        // The range check lets odd widths through, for example 65 or 1921, so evenness is tested
        // here before any file is written.
        if (args->clip.width % 2 != 0)
            throw CommandError{"the width must be even (4:2:2 pixels come in pairs)"};
        // A non-zero error_code from the writer ends the command with the system's message for
        // that code.
        if (const std::error_code error = tqx::framesource::writeDemoClip(args->out, args->clip))
            throw CommandError{"cannot write " + args->out + ": " + error.message()};
        std::printf("%s: %d frames of %d x %d UYVY\n", args->out.c_str(), args->clip.frames, args->clip.width,
                    args->clip.height);
    });
}

} // namespace tqx::tool
