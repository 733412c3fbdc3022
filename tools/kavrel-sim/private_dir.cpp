/*
 * PreparePrivateDir() creates the path one part at a time with mode 0700, then checks with lstat
 * that the target is a real folder owned by the effective user and has no group or other
 * permission bits. MakeFreshPrivateDir() uses mkdtemp to create a new uniquely named folder under
 * TMPDIR, or /tmp when TMPDIR is unset or empty.
 */
#include "private_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kavrel::sim {

std::string PreparePrivateDir(const std::string& dir) {
    std::string path;
    std::stringstream parts(dir);
    std::string part;
    if (!dir.empty() && dir[0] == '/') path = "/";
    while (std::getline(parts, part, '/')) {
        // Empty parts from doubled or trailing slashes are skipped.
        if (part.empty()) continue;
        path += part + "/";
        // EEXIST is allowed so that existing parents pass; their modes are left alone.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create " + path + ": " + std::strerror(errno);
        }
    }
    struct stat st {};
    // lstat sees a link itself rather than its target, so the link check below can work.
    if (::lstat(dir.c_str(), &st) != 0) return "cannot use " + dir + ": " + std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return dir + " is a link; give the folder itself";
    if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
    if (st.st_uid != ::geteuid()) return dir + " belongs to another user";
    // Any group or other permission bit fails the check.
    if ((st.st_mode & 077) != 0) {
        return dir + " is open to other users (its mode must be 0700)";
    }
    return {};
}

std::string MakeFreshPrivateDir(std::string& dir) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavrel-sim-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return "cannot create a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " +
               std::strerror(errno);
    }
    dir = pattern;
    return {};
}

}  // namespace kavrel::sim
