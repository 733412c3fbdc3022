/*
 * One background thread takes blocks from the waiting_ queue. Submit, Drain and Run share a single
 * mutex and one condition variable, and every change wakes all waiters. Submit blocks while
 * kMaxWaiting blocks are queued. Drain waits until the queue is empty and no write is in flight.
 * The first write error is kept in error_ and returned from then on.
 */
#include "threaded_block_writer.h"

namespace kavrel::znt {

ThreadedBlockWriter::ThreadedBlockWriter() : thread_([this] { Run(); }) {}

ThreadedBlockWriter::~ThreadedBlockWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

int ThreadedBlockWriter::Submit(int fd, std::vector<char>& block) {
    std::unique_lock lock(mutex_);
    // Waking on an error too keeps a producer from waiting forever on a queue that has stopped
    // emptying.
    changed_.wait(lock, [this] { return waiting_.size() < kMaxWaiting || error_ != 0; });
    if (error_ != 0) {
        block.clear();
        return error_;
    }
    std::vector<char> next;
    if (!spare_.empty()) {
        next = std::move(spare_.back());
        spare_.pop_back();
    }
    waiting_.emplace_back(fd, std::move(block));
    // The caller gets back an empty recycled buffer, so its capacity is reused instead of
    // allocating again.
    block = std::move(next);
    block.clear();
    lock.unlock();
    changed_.notify_all();
    return 0;
}

int ThreadedBlockWriter::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    return error_;
}

void ThreadedBlockWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        // stop_ ends the loop only once the queue is empty, so the destructor still writes every
        // queued block.
        if (waiting_.empty()) return;  // stopped, and nothing left to write
        auto [fd, block] = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // After the first failure, later blocks are taken off the queue unwritten but still go
        // back to spare_.
        const bool skip = error_ != 0;  // after a failure the export is over
        lock.unlock();
        const int error = skip ? 0 : WriteWhole(fd, block.data(), block.size());
        block.clear();
        lock.lock();
        if (error != 0 && error_ == 0) error_ = error;
        writing_ = false;
        if (spare_.size() < kMaxWaiting) spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}

}  // namespace kavrel::znt
