#include "server/BoardOptions.h"

#include <charconv>

#include "shell/DailyTower.h"

namespace tumbler::board {

namespace {

bool ParseNumber(const std::string& text, double min, double max, double& out) {
    const char* end = text.data() + text.size();
    double value = 0.0;
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ptr != end || result.ec != std::errc() || !(value >= min && value <= max))
        return false;
    out = value;
    return true;
}

}  // namespace

const char* BoardOptions::Usage() {
    return "usage: tumbler-board [--site DIR] [--database FILE-OR-ADDRESS] [options]\n"
           "\n"
           "Serves the verified score boards (a JSON API under /api/) and the web site's files.\n"
           "\n"
           "  --site DIR              the web site to serve (build/web/site); none: the API only\n"
           "  --database D            an SQLite file, made at the first start (board.db), or a\n"
           "                          postgresql://user:password@host:port/name address\n"
           "  --listen ADDRESS        the address to listen on (127.0.0.1; 0.0.0.0 for every interface)\n"
           "  --port N                the port (8080; 0 takes a free one, printed at start)\n"
           "  --threads N             threads that answer requests (4)\n"
           "  --workers N             replays verified at once (one per core)\n"
           "  --runner FILE           the headless runner that verifies (tumbler-headless beside this "
           "program)\n"
           "  --worker-cpu S          CPU seconds a verification may take (60)\n"
           "  --worker-memory MIB     its address space (512; 0: no limit)\n"
           "  --worker-time S         its wall-clock seconds before it is killed (90)\n"
           "  --request-time S        seconds to read a whole request, from its first byte (10)\n"
           "  --posts-per-minute N    scores an address may post a minute (12, bursts of 30)\n"
           "  --token-posts-per-minute N  scores a device token may post a minute (6, bursts of 12)\n"
           "  --reads-per-minute N    board and replay reads an address may make a minute (6000,\n"
           "                          bursts of 300); 0 turns a limit off\n"
           "  --today YYYY-MM-DD      the day the daily boards take for today (the UTC date)\n"
           "  --help                  this text\n"
           "\n"
           "One line per request goes to the standard output: time, method, path, status, duration.\n"
           "SIGTERM or SIGINT stops it: the requests under way are answered, then it exits with 0.\n";
}

std::optional<BoardOptions> BoardOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    BoardOptions o;
#ifdef TUMBLER_SANITIZED
    // AddressSanitizer reserves terabytes of address space: an address-space limit would stop every
    // worker of a sanitized build before its first frame.
    o.verifier.memoryBytes = 0;
#endif
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (i + 1 >= args.size()) {
            error = a.starts_with("--") ? a + " needs a value" : "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        double n = 0.0;
        auto number = [&](double min, double max) {
            if (ParseNumber(v, min, max, n))
                return true;
            error = a + " takes a number from " + std::to_string(static_cast<long long>(min)) + " to " +
                    std::to_string(static_cast<long long>(max)) + ", not \"" + v + "\"";
            return false;
        };
        if (a == "--site") {
            o.site = v;
        } else if (a == "--database") {
            o.database = v;
        } else if (a == "--listen") {
            o.address = v;
        } else if (a == "--port") {
            if (!number(0, 65535))
                return std::nullopt;
            o.port = static_cast<int>(n);
        } else if (a == "--threads") {
            if (!number(1, 256))
                return std::nullopt;
            o.threads = static_cast<int>(n);
        } else if (a == "--workers") {
            if (!number(1, 1024))
                return std::nullopt;
            o.workers = static_cast<int>(n);
        } else if (a == "--runner") {
            o.runner = v;
        } else if (a == "--worker-cpu") {
            if (!number(1, 3600))
                return std::nullopt;
            o.verifier.cpuSeconds = static_cast<int>(n);
        } else if (a == "--worker-memory") {
            if (!number(0, 1 << 20))
                return std::nullopt;
            o.verifier.memoryBytes = static_cast<std::size_t>(n) << 20;
        } else if (a == "--worker-time") {
            if (!number(1, 7200))
                return std::nullopt;
            o.verifier.wallSeconds = n;
        } else if (a == "--request-time") {
            if (!number(0.1, 600))
                return std::nullopt;
            o.http.requestTime = std::chrono::milliseconds(static_cast<long long>(n * 1000.0));
        } else if (a == "--posts-per-minute") {
            if (!number(0, 1e7))
                return std::nullopt;
            o.service.postsPerMinutePerAddress = n;
        } else if (a == "--token-posts-per-minute") {
            if (!number(0, 1e7))
                return std::nullopt;
            o.service.postsPerMinutePerToken = n;
        } else if (a == "--reads-per-minute") {
            if (!number(0, 1e9))
                return std::nullopt;
            o.service.readsPerMinutePerAddress = n;
            o.service.readBurstPerAddress = std::max(300.0, n / 20.0);
        } else if (a == "--today") {
            o.today = DailyTower::ParseDay(v);
            if (!o.today) {
                error = "--today takes a date, YYYY-MM-DD, not \"" + v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.database.empty()) {
        error = "--database needs a file or a postgresql:// address";
        return std::nullopt;
    }
    return o;
}

}  // namespace tumbler::board
