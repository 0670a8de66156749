#pragma once

#include <functional>
#include <memory>
#include <optional>

// Slow work, such as decoding pictures and writing files, on a thread of its own, so that no frame waits for it. Jobs
// run one at a time in the order given. The work must touch no engine object: it gets copies and gives back a result.
namespace engine::background {

// `done` runs on the engine thread, in a later frame, unless the jobs are shut down first.
void run(std::function<void()> work, std::function<void()> done);

template <class Result, class Work, class Done>
void run(Work work, Done done) {
    auto result = std::make_shared<std::optional<Result>>();
    run([result, work = std::move(work)]() mutable { result->emplace(work()); },
        [result, done = std::move(done)]() mutable { done(std::move(**result)); });
}

// For long work, between its steps: the jobs are being shut down, and what the work gives back will be dropped.
bool isStopping();
// True while some job has yet to hand its `done` to the engine thread.
bool isBusy();
// Waits for the job under way and drops the others, without calling back. A later job starts the thread again.
void shutdown();

} // namespace engine::background
