#pragma once
// The game's own files (its content, its icons) are found from where its executable lies, so that an
// installed tree runs wherever it was copied and a build tree runs from its build folder: no absolute
// path of the machine that built it is compiled in.

#include <initializer_list>
#include <string>

namespace tumbler {

// The folder that holds the running executable, from /proc/self/exe; empty where there is none to
// ask (the web build) or it cannot be read.
std::string ExecutableFolder();

// The first of `candidates`, each relative to `base` (or absolute), that is an existing folder, as
// base/candidate; empty when none is (or base is empty and a candidate relative).
std::string FirstFolder(const std::string& base, std::initializer_list<const char*> candidates);

// The same for a regular file.
std::string FirstFile(const std::string& base, std::initializer_list<const char*> candidates);

}  // namespace tumbler
