#pragma once

#include "engine/Http.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::http {

// Runs requests side by side on its own thread, so that a slow host delays no other.
class Transfers {
public:
    struct Request {
        int id = 0;
        std::string url;
        std::string certificateFile;
    };

    // `onDone` is called on the transfer thread. Null when libcurl cannot be loaded.
    static std::unique_ptr<Transfers> start(std::function<void(int id, Response)> onDone);
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;
    // Aborts what is under way.
    ~Transfers();

    void add(Request request);

private:
    struct Transfer {
        int id = 0;
        std::string body;
    };

    explicit Transfers(std::function<void(int id, Response)> onDone);

    void run(const std::stop_token& stop);
    void startQueued();
    void start(const Request& request);
    void reportFinished();
    void discard(CURL* handle);

    std::function<void(int, Response)> m_fnOnDone;
    CURLM* m_pMulti;
    std::map<CURL*, Transfer> m_active;
    std::mutex m_mtxQueued;
    std::vector<Request> m_vecQueued;
    std::jthread m_thread;
};

} // namespace engine::http
