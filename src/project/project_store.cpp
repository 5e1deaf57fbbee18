/*
 * Picks the project a run starts with and decides what becomes of the autosave file. A missing
 * file leads to the demo project and an immediate save, and a readable one is returned as it was
 * read. A failed open and a failed read share one tail, which must get the old file out of the way
 * before the demo project may be saved under the same name.
 */
#include "project/project_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "project/demo_project.h"
#include "project/file_io.h"
#include "project/project_json.h"
#include "project/project_reader.h"

namespace lyrabox {

StartupProject load_startup_project(const std::filesystem::path& file, const WallClock& clock) {
  return load_startup_project(file, clock, builtin_dreamer_clip());
}

StartupProject load_startup_project(const std::filesystem::path& file, const WallClock& clock,
                                    const ImportedClip& dreamer) {
  StartupProject s;
  remove_stale_temp_files(file);
  ReadableFile opened = open_regular_file(file);
  if (opened.state == FileState::Missing) {
    s.project = default_project(dreamer);
    s.save = save_project(s.project, file);
    return s;
  }

  if (std::FILE* f = opened.release_to_stdio()) {
    ProjectReadResult r = read_project_from_file(f);
    // Closed whether or not the read worked, so the stream is gone before the tail renames the
    // file.
    std::fclose(f);
    if (r.ok()) {
      s.project = r.take();
      s.from_file = true;
      return s;
    }
    s.read_error = r.error().message();
  } else {
    s.read_error = "cannot open: " + (opened.error.empty() ? std::string(std::strerror(errno)) : opened.error);
  }

  s.project = default_project(dreamer);
  // This has to come before the save below, which writes to the same path and would otherwise
  // replace the unreadable data.
  KeptFile kept = keep_unreadable_file(file, clock());
  if (!kept.ok()) {
    std::fprintf(stderr, "[Project] %s could not be read (%s) and was left in place: %s\n",
                 file.c_str(), s.read_error.c_str(), kept.error.c_str());
    hold_unreadable_file(file, {"Project", s.read_error, clock});
    s.save = {held_file_refusal(file, s.read_error, kept.error)};
    s.project.modified = true;  // not saved; the close request still asks
    return s;
  }
  s.kept_as = kept.path;
  std::fprintf(stderr, "[Project] %s could not be read (%s); it was kept as %s\n", file.c_str(),
               s.read_error.c_str(), kept.path.c_str());
  s.save = save_project(s.project, file);
  return s;
}

}  // namespace lyrabox
