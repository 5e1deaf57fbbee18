// Reading and writing the program's own files (the project, the settings, the preset cache):
// readers never block and take only regular files; writers replace a file atomically, through a
// symbolic link to its target, and leave no temporary file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "project/clock.h"
#include "project/project.h"

namespace lyrabox {

enum class FileState : std::uint8_t {
  Missing,     // no directory entry at all
  Readable,    // a regular file (through any symbolic links), opened
  Unreadable,  // there is something, but it can't be read as a file: see `error`
};

// An open regular file for reading; the descriptor closes with the object.
class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile();
  ReadableFile(ReadableFile&& o) noexcept;
  ReadableFile& operator=(ReadableFile&& o) noexcept;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  FileState state = FileState::Missing;
  std::string error;  // why it is unreadable
  int fd = -1;
  std::uint64_t size = 0;

  // Hands the descriptor to a stdio stream (closed by fclose); nullptr when not readable.
  std::FILE* release_to_stdio();
};

// Opens `file` without blocking: a FIFO, a device, a folder, a dangling or looping link are
// Unreadable, never waited on.
ReadableFile open_regular_file(const std::filesystem::path& file);

struct FileText {
  FileState state = FileState::Missing;
  std::string text;
  std::string error;
};

// The whole text of a regular file; larger than `max_bytes` is Unreadable.
FileText read_regular_file(const std::filesystem::path& file,
                           std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

// The path a write of `file` replaces: `file` itself, or the end of its chain of symbolic links
// (which need not exist yet).
std::filesystem::path write_target(const std::filesystem::path& file);

// Writes `text` to a temporary file beside the write target of `file`, syncs it, renames it over
// the target and syncs the folder, so `file` holds either the old or the new text even after a
// crash or a power loss. On any failure the temporary file is removed and the error returned.
SaveResult write_file_atomically(const std::filesystem::path& file, std::string_view text);

// Removes the temporary files an interrupted write_file_atomically of `file` left (beside `file`
// and beside its write target). Other files are never touched.
void remove_stale_temp_files(const std::filesystem::path& file);

struct KeptFile {
  std::filesystem::path path;  // the new name, when renamed
  std::string error;           // why it could not be renamed
  bool ok() const { return error.empty(); }
};

// Renames a file that could not be read to its name plus ".unreadable-" and the UTC time as
// yyyymmdd-hhmmss, never replacing an existing file (a "-2", "-3", ... suffix when taken), so
// nothing the user had is overwritten. For the project file, the preset cache and the settings.
KeptFile keep_unreadable_file(const std::filesystem::path& file, std::int64_t unix_ms);

// A file found unreadable that could not be renamed aside.
struct HeldFile {
  std::string owner;     // the log tag: "Project", "Settings", "Presets"
  std::string why;       // why it could not be read
  WallClock clock = system_clock_unix_ms;
};

// Holds `file`: until it has been kept aside, no write_file_atomically replaces it. Each write
// first tries keep_unreadable_file again; when that works, one standard-error line names the new
// file and the write goes ahead; when it fails, the write is refused with held_file_refusal's
// text. A file that is gone by then is simply written.
void hold_unreadable_file(const std::filesystem::path& file, HeldFile held);
bool is_held_file(const std::filesystem::path& file);

// Why a held file is not written: "<file> could not be read (<why>) and cannot be kept aside
// (<rename error>), so it is not written over".
std::string held_file_refusal(const std::filesystem::path& file, std::string_view why,
                              std::string_view rename_error);

}  // namespace lyrabox
