#include "platform/TextBlocks.h"

#include "platform/ReplacingFile.h"
#include "platform/WorkControl.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The helper threads of the exports: made at the first export that can use
// them and kept, asleep, until the process ends. A thread that wakes starts
// at once, where a new one may wait milliseconds for a processor that is
// busy. One export at a time has them; another, at the same moment, makes
// its blocks on its own thread.
class Helpers {
public:
    static Helpers& Instance()
    {
        static Helpers helpers;
        return helpers;
    }

    // Runs work(1..count) on the helpers while the caller runs work(0);
    // returns when all have returned. False, having run nothing, when
    // another export has the helpers.
    bool Run(int count, const std::function<void(int)>& work)
    {
        std::unique_lock taken(busy_, std::try_to_lock);
        if (!taken.owns_lock())
            return false;
        {
            std::unique_lock lock(m_);
            while (int(threads_.size()) < count) {
                const int number = int(threads_.size()) + 1;
                threads_.emplace_back([this, number] { Serve(number); });
            }
            work_ = &work;
            wanted_ = count;
            running_ = count;
            ++round_;
        }
        start_.notify_all();
        work(0);
        std::unique_lock lock(m_);
        done_.wait(lock, [this] { return running_ == 0; });
        work_ = nullptr;
        return true;
    }

private:
    Helpers() = default;
    ~Helpers()
    {
        {
            const std::lock_guard lock(m_);
            quit_ = true;
        }
        start_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void Serve(int number)
    {
        unsigned long long seen = 0;
        std::unique_lock lock(m_);
        for (;;) {
            start_.wait(lock, [&] { return quit_ || (round_ != seen && number <= wanted_); });
            if (quit_)
                return;
            seen = round_;
            const std::function<void(int)>& work = *work_;
            lock.unlock();
            work(number);
            lock.lock();
            if (--running_ == 0)
                done_.notify_all();
        }
    }

    std::mutex busy_; // held by the export that has the helpers
    std::mutex m_;
    std::condition_variable start_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* work_ = nullptr;
    int wanted_ = 0;                // helpers 1..wanted_ take part in this round
    int running_ = 0;               // of them, those not done yet
    unsigned long long round_ = 0;  // counts the rounds, so a helper takes part once in each
    bool quit_ = false;
};

// Each worker takes the next block, makes it into a buffer of its own and
// writes it itself at its place in the file, which is known as soon as the
// blocks before it are made (not written): the text is written from the
// cache of the processor that made it, and no thread waits for another's
// writing.
class BlockWorkers {
public:
    BlockWorkers(ReplacingFile& out, int blocks, std::size_t blockBytes, const TextBlockMaker& make,
                 const TextBlocksGoing& going)
        : out_(out)
        , make_(make)
        , going_(going)
        , blocks_(blocks)
        , blockBytes_(blockBytes)
    {
    }

    // False when the blocks did not all go out.
    bool Run(int workers)
    {
        end_ = out_.End();
        const std::function<void(int)> work = [this](int worker) { Work(worker); };
        if (workers <= 1 || !Helpers::Instance().Run(workers - 1, work))
            work(0);
        out_.MoveEnd(end_);
        // Every worker has returned: nothing uses this object any more.
        if (failure_)
            std::rethrow_exception(failure_);
        return !stop_ && !out_.Failed();
    }

private:
    // No exception leaves a worker: a helper thread would end the program,
    // and the caller's would leave the helpers on this object once gone.
    void Work(int worker)
    {
        std::unique_ptr<char[]> text;
        try {
            text.reset(new char[blockBytes_]);
        } catch (...) {
            fail();
            return;
        }
        for (;;) {
            int b;
            {
                const std::lock_guard lock(m_);
                if (stop_ || next_ >= blocks_)
                    return;
                b = next_++;
            }
            std::size_t size = 0;
            try {
                size = make_(b, worker, text.get());
            } catch (...) {
                // The block is still placed, empty, so that no worker waits
                // for it; nothing more is written.
                fail();
            }
            std::int64_t at;
            int placed;
            {
                // Every block taken is placed, so the wait ends.
                std::unique_lock lock(m_);
                placed_cv_.wait(lock, [&] { return placed_ == b; });
                at = end_;
                end_ += std::int64_t(size);
                placed = placed_ = b + 1;
            }
            placed_cv_.notify_all();
            if (size > 0)
                out_.WriteAt(at, text.get(), size);
            // After a failure the rest would go nowhere.
            if (out_.Failed() || (going_ && !going_(placed))) {
                const std::lock_guard lock(m_);
                stop_ = true;
            }
        }
    }

    void fail()
    {
        const std::lock_guard lock(m_);
        if (!failure_)
            failure_ = std::current_exception();
        stop_ = true;
    }

    ReplacingFile& out_;
    const TextBlockMaker& make_;
    const TextBlocksGoing& going_;
    const int blocks_;
    const std::size_t blockBytes_;
    std::mutex m_;
    std::condition_variable placed_cv_;
    int next_ = 0;         // the next block to make
    int placed_ = 0;       // the blocks whose place is known
    std::int64_t end_ = 0; // the end of the last of them
    bool stop_ = false;
    std::exception_ptr failure_; // the first exception of a worker
};

} // namespace

bool AppendTextBlocks(ReplacingFile& out, int blocks, std::size_t blockBytes, const TextBlockMaker& make,
                      const TextBlocksGoing& going)
{
    if (blocks <= 0)
        return !out.Failed();
    // As many workers as the process may run at once (its processor set),
    // and no more than there are blocks.
    const int workers = std::clamp(std::min(QThread::idealThreadCount(), blocks), 1, kMostTextWorkers);
    return BlockWorkers(out, blocks, blockBytes, make, going).Run(workers);
}

TextBlocksGoing RowsGoing(WorkControl* work, int rowsPerBlock, int rowCount)
{
    if (!work)
        return {};
    return [=](int placed) {
        work->Report(std::min(qint64(placed) * rowsPerBlock, qint64(rowCount)), rowCount);
        return !work->StopRequested();
    };
}
