#pragma once
// A test body run against a really full disk: a child process, in mount and user namespaces
// of its own, mounts a small in-memory file system and runs the body with its folder. The
// body returns an empty text when all was well, else what went wrong. Where namespaces are
// not allowed (some containers), nothing runs and the caller skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace qm::test {

// Fills the file system holding folder until a write fails; the file it leaves can be
// removed to free the space again.
inline std::filesystem::path FillDisk(const std::filesystem::path& folder) {
  const std::filesystem::path filler = folder / "filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string block(4096, 'f');
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  // A file system keeps a few bytes below a block free: take those too.
  while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) ::close(fd);
  return filler;
}

// nullopt when the small disk cannot be made here; else the body's verdict.
inline std::optional<std::string> OnSmallDisk(
    const std::string& size, const std::function<std::string(const std::filesystem::path&)>& body) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-disk-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  const std::filesystem::path mountPoint = pattern;
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    auto say = [&](const std::string& text) {
      const ssize_t ignored = ::write(fds[1], text.data(), text.size());
      (void)ignored;
    };
    auto writeFile = [](const char* path, const std::string& text) {
      std::ofstream out(path);
      out << text;
      return static_cast<bool>(out.flush());
    };
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
      say("\x01");
      ::_exit(0);
    }
    say(body(mountPoint));
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string verdict;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) verdict.append(buf, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::error_code ec;
  std::filesystem::remove_all(mountPoint, ec);
  if (verdict == "\x01") return std::nullopt;
  if (!WIFEXITED(status)) return "the test process on the small disk died";
  return verdict;
}

}  // namespace qm::test
