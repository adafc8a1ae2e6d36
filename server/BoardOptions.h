#pragma once
// tumbler-board's command line.

#include <optional>
#include <string>
#include <vector>

#include "server/BoardService.h"
#include "server/HttpServer.h"
#include "server/Verifier.h"

namespace tumbler::board {

struct BoardOptions {
    std::string site;
    std::string database = "board.db";
    std::string address = "127.0.0.1";
    int port = 8080;
    int threads = 4;
    int workers = 0;     // 0: one per core
    std::string runner;  // tumbler-headless beside tumbler-board unless told
    std::optional<std::int32_t> today;
    bool help = false;
    ServiceLimits service;
    HttpLimits http;
    VerifierLimits verifier;

    static std::optional<BoardOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

}  // namespace tumbler::board
