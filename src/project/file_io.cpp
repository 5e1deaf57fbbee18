/*
 * Reads whole files with a size limit and replaces files so that a failed write leaves the old
 * content in place. A write goes to a temporary file in the target's folder, is flushed, and is
 * then renamed over the target. Files that could not be read can be registered as held; the next
 * write first moves such a file aside, or refuses if it can't. That register is shared by the
 * whole process and guarded by one mutex. Errors come back as text in the results.
 */
#include "project/file_io.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrabox {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's ELOOP limit
// Temporary files are ".lyrabox-unsaved~<name>~XXXXXX": a name no user gives a file, so removing
// stale ones never takes a file of the user's.
constexpr std::string_view kTempLead = ".lyrabox-unsaved~";
constexpr char kTempTail = '~';
constexpr std::size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

std::string errno_text(std::string_view what, const fs::path& p, int err) {
  std::string s(what);
  s += " ";
  s += p.string();
  s += ": ";
  s += std::strerror(err);
  return s;
}

// A bare name such as "a.json" has no parent, and an empty path can't be opened as a folder, so
// "." stands in.
fs::path folder_of(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

// The prefix of the temporary files written beside `target`.
std::string temp_prefix(const fs::path& target) {
  return std::string(kTempLead) + target.filename().string() + kTempTail;
}

// The exact length and the alphanumeric tail keep other files out. For "a.json" the prefix is
// ".lyrabox-unsaved~a.json~", followed by exactly six letters or digits.
bool is_temp_of(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kTempRandomChars || entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

void remove_temps_beside(const fs::path& target) {
  const std::string prefix = temp_prefix(target);
  std::error_code ec;
  // The error-code forms don't throw; a folder that can't be listed just ends the clean-up.
  for (fs::directory_iterator it(folder_of(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_temp_of(name, prefix)) continue;
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link or folder with a matching name stays. A
    // failed unlink is ignored.
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
  }
}

// Makes the rename that just happened in `folder` durable. File systems that can't sync a folder
// say EINVAL; nothing more can be done there.
int sync_folder(const fs::path& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  int err = 0;
  // errno is saved before close can change it.
  if (::fsync(dfd) != 0 && errno != EINVAL) err = errno;
  ::close(dfd);
  return err;
}

// Whole seconds only: 86400000 gives "19700102-000000". Two calls within one second give the same
// stamp, which is why kept copies may need a number.
std::string utc_stamp(std::int64_t unix_ms) {
  std::time_t t = static_cast<std::time_t>(unix_ms_or_zero(unix_ms) / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// rename() that fails with EEXIST instead of replacing the target.
int rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Other errors, EEXIST among them, go back with errno intact, because the caller decides by it
  // whether to try another name.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link never replaces, then drop the old name.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str());
}

// Files held by hold_unreadable_file, by absolute path.
std::mutex& held_mutex() {
  // Created on first use, so it also works when called during static initialisation of another
  // source file.
  static std::mutex m;
  return m;
}
// Callers must hold held_mutex for as long as they use the returned map or an entry in it.
std::map<std::string, HeldFile>& held_files() {
  static std::map<std::string, HeldFile> files;
  return files;
}
// "./a.json" and "a.json" give the same key. Links are not resolved, so a link and its target are
// separate entries.
std::string held_key(const fs::path& file) {
  std::error_code ec;
  const fs::path abs = fs::absolute(file, ec);
  return (ec ? file : abs).lexically_normal().string();
}

// Before a write of a held file: keeps it aside, or says why the write must not happen.
SaveResult release_held_file(const fs::path& file) {
  // Held through the rename as well, so two writers can't both try to move the same file aside.
  std::lock_guard<std::mutex> lock(held_mutex());
  auto& files = held_files();
  const auto it = files.find(held_key(file));
  if (it == files.end()) return {};
  struct stat st {};
  // lstat also finds a dangling link, so only a path with no entry at all counts as gone.
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) {
    files.erase(it);  // gone meanwhile: nothing left to overwrite
    return {};
  }
  const HeldFile& held = it->second;
  const KeptFile kept = keep_unreadable_file(file, held.clock ? held.clock() : system_clock_unix_ms());
  // The entry stays registered, so later writes are refused too until the move succeeds.
  if (!kept.ok()) return {held_file_refusal(file, held.why, kept.error)};
  std::fprintf(stderr, "[%s] %s could not be read (%s); it was kept as %s\n", held.owner.c_str(), file.c_str(),
               held.why.c_str(), kept.path.c_str());
  // Only now, since `held` refers into this entry and the message above uses it.
  files.erase(it);
  return {};
}

}  // namespace

KeptFile keep_unreadable_file(const fs::path& file, std::int64_t unix_ms) {
  const std::string base = file.string() + ".unreadable-" + utc_stamp(unix_ms);
  // The first name has no number, then "-2" up to "-999". Only a name already taken leads to
  // another try.
  for (int n = 1; n < 1000; ++n) {
    fs::path target = n == 1 ? base : base + "-" + std::to_string(n);
    if (rename_no_replace(file, target) == 0) return {target, {}};
    if (errno != EEXIST) {
      return {{}, "cannot rename " + file.string() + " to " + target.string() + ": " + std::strerror(errno)};
    }
  }
  return {{}, "cannot rename " + file.string() + ": too many kept copies"};
}

void hold_unreadable_file(const fs::path& file, HeldFile held) {
  std::lock_guard<std::mutex> lock(held_mutex());
  // A second call for the same path replaces the earlier reason, owner and clock.
  held_files()[held_key(file)] = std::move(held);
}

bool is_held_file(const fs::path& file) {
  std::lock_guard<std::mutex> lock(held_mutex());
  return held_files().count(held_key(file)) != 0;
}

std::string held_file_refusal(const fs::path& file, std::string_view why, std::string_view rename_error) {
  std::string s = file.string();
  s += " could not be read (";
  s += why;
  s += ") and cannot be kept aside (";
  s += rename_error;
  s += "), so it is not written over";
  return s;
}

ReadableFile::~ReadableFile() {
  if (fd >= 0) ::close(fd);
}

ReadableFile::ReadableFile(ReadableFile&& o) noexcept
    : state(o.state), error(std::move(o.error)), fd(o.fd), size(o.size) {
  // Ownership moves with the descriptor; otherwise both destructors would close it.
  o.fd = -1;
}

ReadableFile& ReadableFile::operator=(ReadableFile&& o) noexcept {
  if (this != &o) {
    // The descriptor held so far would leak if it were overwritten.
    if (fd >= 0) ::close(fd);
    state = o.state;
    error = std::move(o.error);
    fd = o.fd;
    size = o.size;
    o.fd = -1;
  }
  return *this;
}

std::FILE* ReadableFile::release_to_stdio() {
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  // From here fclose on the returned stream closes the descriptor. If fdopen fails, this object
  // keeps it and closes it later.
  if (f) fd = -1;
  return f;
}

ReadableFile open_regular_file(const fs::path& file) {
  ReadableFile out;
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0) {
    // Missing is reported only when the path has no entry at all, so callers can tell an absent
    // file from one they can't read.
    if (errno == ENOENT) return out;  // Missing
    out.state = FileState::Unreadable;
    out.error = std::strerror(errno);
    return out;
  }
  out.state = FileState::Unreadable;
  // Non-blocking, so a FIFO without a writer (or a device) is never waited on.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // lstat found the link but open found no target. This counts as Unreadable, not Missing.
    out.error = errno == ENOENT && S_ISLNK(link.st_mode) ? "dangling symbolic link" : std::strerror(errno);
    return out;
  }
  struct stat st {};
  // Checks the opened descriptor, not the path, so the answer holds even if the path is replaced
  // meanwhile.
  if (::fstat(fd, &st) != 0) {
    out.error = std::strerror(errno);
    ::close(fd);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    return out;
  }
  // Reads of a regular file don't block anyway; clear the flag for the stdio readers.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.state = FileState::Readable;
  out.fd = fd;
  out.size = std::uint64_t(st.st_size);
  return out;
}

FileText read_regular_file(const fs::path& file, std::uint64_t max_bytes) {
  FileText out;
  ReadableFile f = open_regular_file(file);
  out.state = f.state;
  out.error = f.error;
  if (f.state != FileState::Readable) return out;
  // Rejects an oversized file before memory is reserved for it.
  if (f.size > max_bytes) {
    out.state = FileState::Unreadable;
    out.error = "file is larger than " + std::to_string(max_bytes) + " bytes";
    return out;
  }
  out.text.resize(std::size_t(f.size));
  std::size_t got = 0;
  for (;;) {
    // A full buffer doesn't prove the end of the file. With 100 bytes and a limit of 1000, the
    // buffer grows to 4196 and the next read returns 0, which ends the loop.
    if (got == out.text.size()) {
      if (got >= max_bytes) break;
      out.text.resize(got + 4096);  // the file may have grown since fstat
    }
    const ssize_t n = ::read(f.fd, out.text.data() + got, out.text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.state = FileState::Unreadable;
      out.error = std::strerror(errno);
      out.text.clear();
      return out;
    }
    if (n == 0) break;
    got += std::size_t(n);
  }
  // Drops the unused tail, also when the file has shrunk since fstat.
  out.text.resize(got);
  // The 4096-byte step can read past the limit, so a file that grew meanwhile is checked again.
  if (got > max_bytes) {
    out.state = FileState::Unreadable;
    out.error = "file is larger than " + std::to_string(max_bytes) + " bytes";
    out.text.clear();
  }
  return out;
}

// Follows links by hand so that the later rename replaces the file at the end of the chain and
// leaves the links in place. A dangling link yields its missing target, which the write then
// creates.
fs::path write_target(const fs::path& file) {
  fs::path p = file;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    // Some file systems report size 0 for a link, hence the fallback of 255.
    std::string buf(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0) return p;
    buf.resize(std::size_t(n));
    const fs::path next = buf;
    // A relative link counts from its own folder: "/a/link" to "sub/b" becomes "/a/sub/b".
    p = next.is_absolute() ? next : folder_of(p) / next;
  }
  return p;  // a loop: the write fails on it with ELOOP
}

SaveResult write_file_atomically(const fs::path& file, std::string_view text) {
  // Must come before write_target: if the held path is a link, the link itself is moved aside, and
  // the new text then goes to the path itself.
  if (SaveResult held = release_held_file(file); !held.ok()) return held;
  const fs::path target = write_target(file);
  const fs::path folder = folder_of(target);
  // Same folder as the target, because rename can't cross file systems.
  std::string tmpl = (folder / (temp_prefix(target) + std::string(kTempRandomChars, 'X'))).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return {errno_text("cannot create a temporary file beside", target, errno)};
  const fs::path tmp = tmpl;

  auto fail = [&](std::string_view what, int err) {
    // After the explicit close below fd is -1, so it is not closed twice. The caller's errno
    // arrives by value before these calls can change it.
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return SaveResult{errno_text(what, tmp, err)};
  };

  // mkstemp creates 0600: keep the mode of the file being replaced, else 0644.
  struct stat old_stat {};
  ::fchmod(fd, ::stat(target.c_str(), &old_stat) == 0 ? (old_stat.st_mode & 07777) : 0644);

  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    // Treated as a full disk; retrying could loop forever.
    if (n == 0) return fail("cannot write", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the new name with
  // incomplete content.
  if (::fsync(fd) != 0) return fail("cannot flush", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close", errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return {errno_text("cannot replace", target, err)};
  }
  // The new file is already in place here; an error means only that the rename may not survive a
  // crash.
  if (const int err = sync_folder(folder)) return {errno_text("cannot sync the folder", folder, err)};
  return {};
}

// Matching files go whatever their age, so this must not run during a write of the same file.
void remove_stale_temp_files(const fs::path& file) {
  remove_temps_beside(file);
  const fs::path target = write_target(file);
  if (target != file) remove_temps_beside(target);
}

}  // namespace lyrabox
