#pragma once
// Writes an export's full buffers on a thread of its own, so that the export
// composes the next block while the system copies the last one. At most two
// blocks wait, so memory stays at a few buffers.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/export/block_writer.h"

namespace kavrel::znt {

class ThreadedBlockWriter final : public BlockWriter {
public:
    static constexpr std::size_t kMaxWaiting = 2;

    ThreadedBlockWriter();
    ~ThreadedBlockWriter() override;  // writes what is waiting, then stops
    ThreadedBlockWriter(const ThreadedBlockWriter&) = delete;
    ThreadedBlockWriter& operator=(const ThreadedBlockWriter&) = delete;

    int Submit(int fd, std::vector<char>& block) override;
    int Drain() override;

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, std::vector<char>>> waiting_;
    std::vector<std::vector<char>> spare_;  // written blocks, for reuse
    bool writing_ = false;
    bool stop_ = false;
    int error_ = 0;
    std::thread thread_;
};

}  // namespace kavrel::znt
