// Program entry: console modes first (self-install, update report, silent update, installer
// hooks), else the project start-up.
#include <cstdio>

#include "project/project_store.h"
#include "ui/cli_modes.h"

int main(int argc, char** argv) {
  return lyrabox::ui::program_main(argc, argv, []() -> std::optional<std::string> {
    // Until the window exists: read "project_autosave.json"; when it is missing, or unreadable
    // (then kept aside), the demo project is written in its place.
    auto startup = lyrabox::load_startup_project();
    if (!startup.save.ok()) std::fprintf(stderr, "Autosave failed: %s\n", startup.save.error.c_str());
    return std::nullopt;
  });
}
