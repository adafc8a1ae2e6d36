#include "shell/StoreFile.h"

#include "platform/Storage.h"

namespace tumbler {

bool ReplaceStoreFile(Storage& files, const std::string& path, std::string_view fileName, bool& damaged,
                      const std::string& bytes) {
    if (!files.CanWrite())
        return false;
    if (damaged) {
        // The file that did not load may still be mended by hand: kept before it is replaced.
        damaged = false;
        if (!files.MoveAside(path, kDamagedSuffix)) {
            files.Protect(path, std::string(fileName) + " is damaged and could not be kept");
            return false;
        }
    }
    return files.WriteFileAtomic(path, bytes);
}

}  // namespace tumbler
