/*
 * Hands out the piped host on standard input and output, unconditionally.
 */
#include "host.h"

#include <cstdio>

#include "piped_host.h"

std::unique_ptr<ConsoleHost> MakeHost() { return std::make_unique<PipedHost>(stdin, stdout); }
