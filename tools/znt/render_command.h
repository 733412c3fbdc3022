#pragma once
// znt render takes options with values (-o OUT, --height N, --palette NAME),
// which the common flag parser does not handle, so it parses its own
// arguments.

#include <string>
#include <vector>

#include "command.h"

namespace kavrel::znt {

extern const Command kRenderCommand;

// Everything after "render" on the command line; returns the exit status.
int RunRenderArguments(const std::vector<std::string>& args);

}  // namespace kavrel::znt
