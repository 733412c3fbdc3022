#pragma once
// The simulator's folder holds links to its ports and its control socket.
// Whoever can write there can swap a port link or plant a link of their own
// for the simulator to replace, so it must be this user's alone.

#include <string>

namespace kavrel::sim {

// Makes the folder (and missing parents, mode 0700) and checks it: a real
// folder, not a link, owned by this user and closed to everyone else.
// Empty on success, else the reason.
std::string PreparePrivateDir(const std::string& dir);

// Makes a new folder of this user's alone under $TMPDIR (else /tmp) and
// stores its path in `dir`. Empty on success, else the reason.
std::string MakeFreshPrivateDir(std::string& dir);

}  // namespace kavrel::sim
