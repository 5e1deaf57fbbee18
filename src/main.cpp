// Program entry: console modes first (self-install, update report, silent update, installer
// hooks), else the main window with the one application object.
#include <cstdlib>
#include <memory>

#include "platform/gui_shell.h"
#include "services/cli_modes.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/studio_app.h"

int main(int argc, char** argv) {
    return lyrabox::ui::program_main(argc, argv, []() -> std::optional<std::string> {
        lyrabox::platform::WindowOptions options;
        options.app_name = "Quorvane";
        options.title = "Quorvane - Piano Master Matrix & Note Editor";
        options.width = 1280;
        options.height = 880;
        options.min_width = 1024;
        options.min_height = 700;
        options.decorated = false;
        options.icon = lyrabox::ui::app_icon_image();
        return lyrabox::platform::run_gui_shell(options, [](lyrabox::platform::CreationContext& ctx) {
            auto env = lyrabox::ui::default_environment();
            // Window tests start on the workspace instead of waiting out the splash.
            env.skip_splash = std::getenv("LYRABOX_SKIP_SPLASH") != nullptr;
            // End-to-end sound tests start the arrangement playing.
            env.play_song = std::getenv("LYRABOX_PLAY_SONG") != nullptr;
            return std::make_unique<lyrabox::ui::StudioApp>(ctx, std::move(env));
        });
    });
}
