// The web edition's one host: the page the module runs in.
#include "console_host.h"
#include "web_host.h"

std::unique_ptr<ConsoleHost> MakeHost() { return std::make_unique<WebHost>(); }
