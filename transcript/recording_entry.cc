// Linked into the recording builds of the programs ahead of the console
// library, so that this MakeHost stands in for the one that picks the
// terminal or the piped host.
#include <cstdio>

#include "host.h"
#include "recording_host.h"

std::unique_ptr<ConsoleHost> MakeHost() { return std::make_unique<RecordingHost>(stdin, stdout); }
