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

// Runs requests side by side on its own thread, so that a slow host delays no other. The game's own start at once; a
// host's pictures take at most two connections to it. A body that would pass the limit of what is held waits, paused,
// until some other lets go of its bytes.
class Transfers {
public:
    struct Request {
        int id = 0;
        std::string url;
        std::string certificateFile;
        int patienceSeconds = 0;
        // Only the pictures that hosts name have one.
        std::shared_ptr<Budget> budget;
    };

    // `onDone` is called on the transfer thread. Null when libcurl cannot be loaded.
    static std::unique_ptr<Transfers> start(std::function<void(int id, Response)> onDone);
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;
    // Aborts what is under way.
    ~Transfers();

    void add(Request request);
    // Nothing can go on before the engine thread lets go of some body. Any thread.
    bool waitsForRoom() const { return m_bWaitsForRoom; }

    struct Transfer;

private:
    explicit Transfers(std::function<void(int id, Response)> onDone, CURLM* multi);

    void run(const std::stop_token& stop);
    void startQueued();
    bool mayStart(const Request& request) const;
    void start(Request request);
    void resumePaused();
    void reportFinished();
    void giveUpStalled();
    void discard(CURL* handle);
    void noteWhetherWaiting();

    std::function<void(int, Response)> m_fnOnDone;
    CURLM* m_pMulti;
    std::map<CURL*, std::unique_ptr<Transfer>> m_active;
    std::mutex m_mtxQueued;
    std::deque<Request> m_queued;
    std::atomic<bool> m_bWaitsForRoom = false;
    std::jthread m_thread;
};

} // namespace engine::http
