// What the program's standard streams are connected to, for hosts that behave
// differently when data is piped in.
#pragma once

namespace qz {

// Standard input carries data: a pipe, FIFO, socket or regular file. False for a
// terminal, a device such as /dev/null, or a closed descriptor. Never fails.
bool standardInputIsRedirected();

}  // namespace qz
