// The program's entry: the console modes that open no window (self-install, update report,
// silent update, installer hooks), else the GUI.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lyrabox::ui {

enum class ConsoleMode { Gui, Setup, UpdateCheck, SilentUpdate, HookEnd };

struct ModeChoice {
    ConsoleMode mode = ConsoleMode::Gui;
    std::optional<std::string> base;  // the argument after an update switch
};

// The first argument (after the program path) that equals a switch decides; later ones are not examined.
ModeChoice choose_mode(const std::vector<std::string>& args);

// Runs a console mode and returns the process exit code: 0 on success, 1 when the mode failed.
int run_setup();
int run_update_check(const std::string& base);
int run_silent_update(const std::string& base);

// Text of the ".desktop" launcher for `exe` (quoted for the Exec key).
std::string desktop_entry_text(const std::string& exe);

// Whole program entry. `gui` runs the window and returns an error text when it cannot start.
int program_main(int argc, char** argv, const std::function<std::optional<std::string>()>& gui);

}  // namespace lyrabox::ui
