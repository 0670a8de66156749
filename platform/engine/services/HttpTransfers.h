#pragma once

#include "engine/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::http {

// Runs requests side by side on its own thread, so that a slow host delays no other. The game's own start at once. A
// host's pictures try it one at a time until it answers, without taking any of the places that answering hosts share;
// after that they take at most two connections to it. A body that would pass the limit of what is held waits, paused,
// until some other lets go of its bytes, and room that comes free goes to the oldest first.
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

    // The pictures under way to one host.
    struct Host {
        std::size_t underWay = 0;
        // Some reply of it has begun.
        bool answered = false;
    };

    void run(const std::stop_token& stop);
    void perform();
    void startQueued();
    bool mayStart(const Request& request) const;
    void send(Request request);
    void resumePaused();
    void reportFinished();
    void giveUpStalled();
    void discard(CURL* handle);
    void noteWhetherWaiting();
    void noteAnswered(Transfer& transfer);
    bool isFirstInLine(const Transfer& transfer) const;

    std::function<void(int, Response)> m_fnOnDone;
    CURLM* m_pMulti;
    std::map<CURL*, std::unique_ptr<Transfer>> m_active;
    // Of the transfers started, so that the oldest can be told.
    std::uint64_t m_nStarted = 0;
    std::map<std::string, Host> m_hosts;
    // Pictures under way to hosts that have answered, and to those that have yet to.
    std::size_t m_nPlacesTaken = 0;
    std::size_t m_nFirstTries = 0;
    bool m_bPerformFailed = false;
    std::mutex m_mtxQueued;
    std::deque<Request> m_queued;
    std::atomic<bool> m_bWaitsForRoom = false;
    std::jthread m_thread;
};

} // namespace engine::http
