#pragma once

#include <memory>
#include <string>
#include <vector>

namespace support {

// An HTTPS server on a free loopback port, with a certificate of its own. Paths that it does not serve answer 404.
class HttpsServer {
public:
    struct Reply {
        std::string body;
        int status = 200;
        std::string redirectTo;
        // The reply is held back until `release`, or until the server ends.
        bool stalls = false;
        // This many bytes follow the body, made as they are sent.
        std::size_t filler = 0;
        // After the body and the filler the reply says there is more, and the connection is held until `release`.
        bool holdsOpen = false;
        // When not 0, the reply stops after this many bytes of the body and the filler until `release`.
        std::size_t waitsAfter = 0;
    };

    // Without encryption it stands for a host that the game must never talk to.
    enum class Encryption { Tls, None };

    explicit HttpsServer(Encryption encryption = Encryption::Tls);
    ~HttpsServer();

    void serve(const std::string& path, Reply reply);
    void release();

    // "127.0.0.1:PORT"
    std::string host() const;
    std::string url(const std::string& path) const;
    // What a client must trust.
    std::string certificateFile() const;
    // The paths asked for, in order.
    std::vector<std::string> requests() const;

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

} // namespace support
