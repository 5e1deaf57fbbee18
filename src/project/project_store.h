// Project step of start-up, shared by the console program and the GUI shell.
#pragma once

#include <filesystem>
#include <string>

#include "project/project.h"

namespace lyrabox {

struct StartupProject {
  Project project;
  bool from_file = false;  // read from an existing autosave file
  SaveResult save;         // outcome of writing the demo project, when it was written
};

// When `file` is missing, builds the demo project and writes it at once;
// otherwise starts from the demo project without writing (reading an existing
// file is added with the project readers).
StartupProject load_startup_project(const std::filesystem::path& file = kAutosaveFileName);

}  // namespace lyrabox
