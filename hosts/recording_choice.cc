// The recording builds' one host, which the transcript tool reads back.
#include <cstdio>

#include "console_host.h"
#include "recording_host.h"

std::unique_ptr<ConsoleHost> MakeHost() { return std::make_unique<RecordingHost>(stdin, stdout); }
