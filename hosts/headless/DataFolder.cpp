#include "hosts/headless/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Storage.h"
#include "platform/World.h"

namespace tumbler {

bool OpenDataFolder(World& world, const std::string& folder, std::string& error) {
    const std::string named = "cannot use the data folder \"" + folder + "\"";
    if (folder.empty() || !world.Service<Storage>().SetDataFolder(folder)) {
        error = named;
        return false;
    }
    // A folder that can only be read or only be written still lets the game play (what cannot be
    // written is said so); one that allows neither would only pretend to keep anything. Asked for
    // this process's effective ids, as the opens themselves will be.
    const bool readable = ::faccessat(AT_FDCWD, folder.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
    const int readError = errno;
    const bool writable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (!readable && !writable) {
        error = named + ": it can be neither read nor written (" + std::strerror(readError) + ")";
        return false;
    }
    return true;
}

}  // namespace tumbler
