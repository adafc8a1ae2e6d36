// tumbler-board: the verified score boards and the web site, from one command.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/BoardOptions.h"
#include "server/DatabasePool.h"
#include "server/HttpServer.h"

// Everything that can be checked is checked before the server listens: exit code 2 stands for bad
// options, site folder or runner, 3 for a database or address that cannot be opened. The pool,
// verifier, service and server are built in the order they are handed on, and so are destroyed in
// reverse.
int main(int argc, char** argv) {
    using namespace tumbler::board;
    std::string error;
    const auto options = BoardOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tumbler-board: %s\n\n%s", error.c_str(), BoardOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(BoardOptions::Usage(), stdout);
        return 0;
    }
    if (!options->site.empty() && !std::filesystem::is_directory(options->site)) {
        std::fprintf(
            stderr, "tumbler-board: the site \"%s\" is not a folder (build it: cmake --build --preset web)\n",
            options->site.c_str());
        return 2;
    }
    const std::string runner = options->runner.empty() ? Verifier::RunnerBesideSelf() : options->runner;
    // Checked once here, as otherwise a wrong path would show only when a worker exits with 127.
    if (access(runner.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "tumbler-board: the headless runner \"%s\" cannot be run (--runner FILE)\n",
                     runner.c_str());
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown; that becomes one worker.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = options->workers > 0 ? options->workers : cores;
    DatabasePool pool;
    // One connection for each thread and each worker: 8 threads and 4 workers ask for 12.
    if (!pool.Open(options->database, options->threads + workers, error)) {
        std::fprintf(stderr, "tumbler-board: %s\n", error.c_str());
        return 3;
    }
    Verifier verifier(runner, options->verifier);
    BoardService service(pool, verifier, options->service);
    service.FixToday(options->today);
    HttpServer server(service, options->site, options->http, workers);
    if (!server.Listen(options->address, options->port, error)) {
        std::fprintf(stderr, "tumbler-board: %s\n", error.c_str());
        return 3;
    }
    server.StopOnSignals();
    std::fprintf(stdout, "tumbler-board: listening on http://%s:%d/ (%s, %d workers%s)\n",
                 options->address.c_str(), server.Port(),
                 IsPostgresAddress(options->database) ? "PostgreSQL" : options->database.c_str(), workers,
                 options->verifier.memoryBytes == 0 ? ", no worker memory limit" : "");
    // Into a pipe or a file stdout is fully buffered, and the line could stay unseen until Run
    // returns.
    std::fflush(stdout);
    server.Run(options->threads);
    std::fprintf(stdout, "tumbler-board: stopped\n");
    return 0;
}
