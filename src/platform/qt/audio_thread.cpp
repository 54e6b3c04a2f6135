#include "platform/qt/audio_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ravelmoor::qt::audio_thread {
namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    bool busy = false;  // a piece of work is under way
    bool started = false;
};

// Made once and never destroyed: the thread may still wait on it, or be
// stuck in a sound server, while the program ends.
Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

void Serve(Queue& queue) {
    std::unique_lock lock(queue.mutex);
    for (;;) {
        queue.wake.wait(lock, [&queue] { return !queue.work.empty(); });
        std::function<void()> next = std::move(queue.work.front());
        queue.work.pop_front();
        queue.busy = true;
        lock.unlock();
        next();
        next = nullptr;  // what it holds goes before the work counts as done
        lock.lock();
        queue.busy = false;
    }
}

}  // namespace

void Post(std::function<void()> work) {
    Queue& queue = TheQueue();
    const std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
    if (!queue.started) {
        std::thread([&queue] { Serve(queue); }).detach();
        queue.started = true;
    }
    queue.wake.notify_one();
}

bool Idle() {
    Queue& queue = TheQueue();
    const std::lock_guard lock(queue.mutex);
    return queue.work.empty() && !queue.busy;
}

}  // namespace ravelmoor::qt::audio_thread
