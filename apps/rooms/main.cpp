#include "rooms/Server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

volatile std::sig_atomic_t stopRequested = 0;

void handleSignals() {
    for (const int number : {SIGTERM, SIGINT})
        std::signal(number, [](int) { stopRequested = 1; });
    // Matches go on when whoever reads the log goes away.
    std::signal(SIGPIPE, SIG_IGN);
}

std::string checkEndpoint(const std::string& text) {
    return multiplayer::Endpoint::parse(text) ? "" : "expected HOST:PORT";
}

void serve(const multiplayer::Endpoint& endpoint) {
    rooms::Server server(endpoint, [](const std::string& line) { std::cout << line << std::endl; });
    while (!stopRequested)
        server.poll(kPollInterval);
}

} // namespace

int main(int argc, char** argv) {
    std::string listen = multiplayer::Endpoint{}.toString();

    CLI::App app("Korvane's match server: pairs players and relays their moves. The traffic is not encrypted.");
    app.set_version_flag("--version", KORVANE_VERSION);
    app.add_option("--listen", listen, "The address and UDP port to listen on; port 0 picks a free one")
        ->type_name("HOST:PORT")
        ->check(checkEndpoint)
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    handleSignals();
    try {
        serve(*multiplayer::Endpoint::parse(listen));
    } catch (const std::exception& error) {
        std::cerr << "korvane-rooms: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
