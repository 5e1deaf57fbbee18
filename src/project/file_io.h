// Reading and writing the program's own files (the project, the settings, the preset cache):
// readers never block and take only regular files; writers replace a file atomically, through a
// symbolic link to its target, and leave no temporary file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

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

}  // namespace lyrabox
