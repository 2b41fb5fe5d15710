#include "file_open.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error a failed open of path gives, in the run time's numbering.
int OpenErrorCode(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      std::filesystem::path parent = std::filesystem::path(path).parent_path();
      std::error_code ignored;
      return parent.empty() || std::filesystem::is_directory(parent, ignored) ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    default:
      return 5;
  }
}

}  // namespace

std::FILE* OpenReadableFile(const std::string& path, int& error) {
  // Opened without blocking, so that a FIFO with no writer cannot hang the open.
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    error = OpenErrorCode(errno, path);
    return nullptr;
  }
  // Only regular files are text files: a directory cannot be read, and a device
  // or FIFO may never end (/dev/zero would keep the number reader skipping).
  struct stat status {};
  std::FILE* stream = nullptr;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0)
    stream = fdopen(descriptor, "rb");
  if (stream == nullptr) {
    ::close(descriptor);
    error = 5;
  }
  return stream;
}
