#pragma once
// `tumbler --headless`: the real scene with no window and no sound device, stepped at a fixed frame
// delta as fast as it goes, with scripted input or the autoplayer, a per-frame trace and a summary.
// Same seed, same script, same frame rate: the same trace, byte for byte.

#include <string>
#include <vector>

namespace tumbler {

// Returns the process exit code: 0 done, 2 bad arguments or input script, 3 the content, the data
// folder, the scene or the trace file could not be used, 128 + the signal when SIGTERM, SIGINT or
// SIGHUP ended the run (its summary then says "interrupted").
// exitAtEnd: once the run has started, the process ends there with that code, skipping the world's
// teardown (HeadlessSession::ExitProcess); for main, never for a caller that goes on.
int RunHeadless(const std::vector<std::string>& args, bool exitAtEnd = false);

}  // namespace tumbler
