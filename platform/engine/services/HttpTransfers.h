#pragma once

#include "engine/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::http {

// Runs requests side by side on its own thread, so that a slow host delays no other. The others wait their turn while
// the transfers under way, counted at the most they may hold, and the bodies still kept would pass the limit.
class Transfers {
public:
    struct Request {
        int id = 0;
        std::string url;
        std::string certificateFile;
        int patienceSeconds = 0;
        std::shared_ptr<Budget> budget;
    };

    // `onDone` is called on the transfer thread. Null when libcurl cannot be loaded.
    static std::unique_ptr<Transfers> start(std::function<void(int id, Response)> onDone);
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;
    // Aborts what is under way.
    ~Transfers();

    void add(Request request);
    // Nothing is under way, and what waits needs the engine thread to let go of some body first. Any thread.
    bool waitsForRoom() const { return m_bWaitsForRoom; }

private:
    struct Transfer {
        int id = 0;
        std::string body;
        std::shared_ptr<Budget> budget;
        std::chrono::steady_clock::duration patience;
        // When the last bytes came, or the transfer started.
        std::chrono::steady_clock::time_point heard;
    };

    explicit Transfers(std::function<void(int id, Response)> onDone);

    void run(const std::stop_token& stop);
    void startQueued();
    void start(const Request& request);
    void reportFinished();
    void giveUpStalled();
    void discard(CURL* handle);

    std::function<void(int, Response)> m_fnOnDone;
    CURLM* m_pMulti;
    std::map<CURL*, Transfer> m_active;
    std::mutex m_mtxQueued;
    std::deque<Request> m_queued;
    std::atomic<bool> m_bWaitsForRoom = false;
    std::jthread m_thread;
};

} // namespace engine::http
