/*
 * Runs work one piece at a time on a single worker thread and hands each completion back to the
 * engine thread. The completion stays in g_done and only its id crosses threads, so clearing that
 * table silences whatever is still on its way.
 */
#include "engine/Background.h"

#include "engine/Director.h"
#include "services/CallbackTable.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine::background {
namespace {

struct Job {
    int id = 0;
    std::function<void()> work;
};

CallbackTable<> g_done;
std::atomic<int> g_nUnderWay = 0;
std::atomic<bool> g_bStopping = false;

class Worker {
public:
    Worker() : m_thread([this](const std::stop_token& stop) { run(stop); }) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        m_thread.request_stop();
        m_wake.notify_all();
    }

    void add(Job job) {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_wake.notify_one();
    }

private:
    void run(const std::stop_token& stop) {
        while (true) {
            std::unique_lock lock(m_mutex);
            // Wakes for a job or for a stop, so the stop is checked before the queue is touched:
            // jobs still waiting then are dropped, and the queue may be empty.
            m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); });
            if (stop.stop_requested())
                return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();

            job.work();
            // Lets go of what the work captured before its completion is posted.
            job.work = nullptr;
            if (stop.stop_requested())
                return;
            Director::getInstance()->runOnEngineThread([id = job.id] { g_done.call(id); });
            // Lowered after the completion is posted, so that isBusy() holds until then.
            --g_nUnderWay;
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    // Last, so that it ends before what it uses.
    std::jthread m_thread;
};

std::unique_ptr<Worker> g_pWorker;

} // namespace

void run(std::function<void()> work, std::function<void()> done) {
    const int id = g_done.add(std::move(done));
    ++g_nUnderWay;
    if (!g_pWorker)
        g_pWorker = std::make_unique<Worker>();
    g_pWorker->add({id, std::move(work)});
}

bool isStopping() {
    return g_bStopping;
}

bool isBusy() {
    return g_nUnderWay > 0;
}

void shutdown() {
    g_bStopping = true;
    // Waits for the job in hand, which can see isStopping() and end early.
    g_pWorker.reset();
    g_bStopping = false;
    g_done.clear();
    g_nUnderWay = 0;
}

} // namespace engine::background
