// Project step of start-up, shared by the console program and the GUI shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "project/builtin_clips.h"
#include "project/clock.h"
#include "project/file_io.h"
#include "project/project.h"

namespace lyrabox {

struct StartupProject {
  Project project;
  bool from_file = false;  // read from an existing autosave file
  SaveResult save;         // outcome of writing the demo project, when it was written
  // When the file existed but could not be read: why, and where it was kept.
  std::string read_error;
  std::optional<std::filesystem::path> kept_as;
};

// The project the run starts with (temporary files an interrupted save left are removed first):
// - `file` exists and reads: that project; the file is not written.
// - `file` is missing: the demo project, written to `file` at once.
// - `file` exists but cannot be read (also a FIFO, a device or a dangling link, none of which is
//   ever waited on): it is renamed aside (see keep_unreadable_file) with one
//   standard-error line naming the new file and the reason, then the demo project is written.
//   When it cannot be renamed, the demo project is not written either and `save` says why: the
//   file is held (hold_unreadable_file), so no later save writes over it before keeping it aside.
StartupProject load_startup_project(const std::filesystem::path& file = kAutosaveFileName,
                                    const WallClock& clock = system_clock_unix_ms);
// The same, with `dreamer` as the demo project's piano pattern and tempo (default_project).
StartupProject load_startup_project(const std::filesystem::path& file, const WallClock& clock,
                                    const ImportedClip& dreamer);

}  // namespace lyrabox
