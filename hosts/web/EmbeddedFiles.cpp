/*
 * Scans the embedded table in order; the first exact, case-sensitive name match wins.
 */
#include "hosts/web/EmbeddedFiles.h"

namespace tumbler {

const EmbeddedFile* FindEmbeddedFile(std::string_view name) {
    for (const EmbeddedFile& f : EmbeddedFiles()) {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

}  // namespace tumbler
