#include "project/project_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include <system_error>
#include <unistd.h>

#include "project/demo_project.h"
#include "project/file_io.h"
#include "project/project_json.h"
#include "project/project_reader.h"

namespace lyrabox {

namespace {

std::string utc_stamp(std::int64_t unix_ms) {
  std::time_t t = static_cast<std::time_t>(unix_ms_or_zero(unix_ms) / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// rename() that fails with EEXIST instead of replacing the target.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link never replaces, then drop the old name.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str());
}

}  // namespace

KeptFile keep_unreadable_file(const std::filesystem::path& file, std::int64_t unix_ms) {
  const std::string base = file.string() + ".unreadable-" + utc_stamp(unix_ms);
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path target = n == 1 ? base : base + "-" + std::to_string(n);
    if (rename_no_replace(file, target) == 0) return {target, {}};
    if (errno != EEXIST) {
      return {{}, "cannot rename " + file.string() + " to " + target.string() + ": " +
                      std::strerror(errno)};
    }
  }
  return {{}, "cannot rename " + file.string() + ": too many kept copies"};
}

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
  KeptFile kept = keep_unreadable_file(file, clock());
  if (!kept.ok()) {
    std::fprintf(stderr, "[Project] %s could not be read (%s) and was left in place: %s\n",
                 file.c_str(), s.read_error.c_str(), kept.error.c_str());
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
