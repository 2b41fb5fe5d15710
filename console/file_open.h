// Opening a text file for reading: the one step of text input that differs
// between the native editions (the operating system's files) and the web
// edition (the page's directory).
#pragma once

#include <cstdio>
#include <string>

/// The regular file at path (UTF-8, relative to the current directory) open
/// for reading, or nullptr with the run time's error code for the failure in
/// error: 2 (file not found), 3 (path not found), 5 (access denied, and
/// anything that is not a regular file).
std::FILE* OpenReadableFile(const std::string& path, int& error);
