// The web edition's files: the page keeps the directory (web/files.js) and
// hands a file's bytes over as they are read, so the module carries no
// emulated file system of its own.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "file_open.h"

// clang-format off
// A handle (0 or more) for the file, or minus the run time's error code. It
// waits while the page is still loading the directory, which the first screen
// does not wait for.
EM_ASYNC_JS(int, web_open_file, (const char* path), {
  const name = UTF8ToString(path);
  return await Module.consolePage.openFile(name);
});
// Copies the file's next bytes, at most length, to buffer; how many it copied.
EM_JS(int, web_read_file, (int handle, char* buffer, int length), {
  return Module.consolePage.readFile(handle, HEAPU8.subarray(buffer, buffer + length));
});
EM_JS(void, web_close_file, (int handle), { Module.consolePage.closeFile(handle); });
// clang-format on

namespace {

int HandleOf(void* cookie) { return static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)); }

ssize_t Read(void* cookie, char* buffer, std::size_t length) {
  return web_read_file(HandleOf(cookie), buffer, static_cast<int>(length));
}

int Close(void* cookie) {
  web_close_file(HandleOf(cookie));
  return 0;
}

}  // namespace

std::FILE* OpenReadableFile(const std::string& path, int& error) {
  int handle = web_open_file(path.c_str());
  if (handle < 0) {
    error = -handle;
    return nullptr;
  }
  std::FILE* stream = fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)), "rb",
                                  cookie_io_functions_t{Read, nullptr, nullptr, Close});
  if (stream == nullptr) {
    web_close_file(handle);
    error = 5;
  }
  return stream;
}
