/*
 * Runs the match server from the command line until SIGTERM or SIGINT. The options are checked
 * first, then the signal handlers are set, and serve loads the identity key before it creates the
 * server, so a bad key stops the program before the server exists. An exception from serve becomes
 * one line on stderr and a failure status.
 */
#include "IdentityFile.h"
#include "rooms/Server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

// The type that a signal handler may write. The handler does nothing else, and the loop in serve
// reads the flag between polls.
volatile std::sig_atomic_t stopRequested = 0;

void handleSignals() {
    for (const int number : {SIGTERM, SIGINT})
        std::signal(number, [](int) { stopRequested = 1; });
    // Matches go on when whoever reads the log goes away.
    std::signal(SIGPIPE, SIG_IGN);
}

// CLI11 takes an empty text as success and any other as the error to show.
std::string checkEndpoint(const std::string& text) {
    return multiplayer::Endpoint::parse(text) ? "" : "expected HOST:PORT";
}

void log(const std::string& line) {
    // std::endl flushes, so each line shows at once even when the output goes to a pipe or a file.
    std::cout << line << std::endl;
}

void serve(const multiplayer::Endpoint& endpoint, const std::filesystem::path& dataFolder) {
    const multiplayer::Identity identity = loadIdentity(dataFolder, log);
    rooms::Server server(endpoint, log, identity);
    // For the games' settings: a game given this key talks to no other server.
    log("identity key " + multiplayer::toText(identity.publicKey()));
    while (!stopRequested)
        server.poll(kPollInterval);
}

} // namespace

int main(int argc, char** argv) {
    std::string listen = multiplayer::Endpoint{}.toString();
    std::filesystem::path dataFolder = defaultDataFolder();

    CLI::App app("Korvane's match server: pairs players and relays their moves, encrypted. At its start it prints its "
                 "identity key, which the games may be given so that they talk to this server alone.");
    app.set_version_flag("--version", KORVANE_VERSION);
    app.add_option("--listen", listen, "The address and UDP port to listen on; port 0 picks a free one")
        ->type_name("HOST:PORT")
        ->check(checkEndpoint)
        ->capture_default_str();
    app.add_option("--data", dataFolder, "The folder of the server's identity key, readable by the server alone")
        ->type_name("DIR")
        ->capture_default_str();
    // Returns from main by itself on a parse error, and also after --help or --version.
    CLI11_PARSE(app, argc, argv);
    if (dataFolder.empty()) {
        std::cerr << "korvane-rooms: no data folder: give --data DIR\n";
        return EXIT_FAILURE;
    }

    handleSignals();
    try {
        // parse gives a value here: a given --listen has passed checkEndpoint, and the default is
        // an Endpoint's own text.
        serve(*multiplayer::Endpoint::parse(listen), dataFolder);
    } catch (const std::exception& error) {
        std::cerr << "korvane-rooms: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
