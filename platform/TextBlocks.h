#pragma once
#include <cstddef>
#include <functional>

class ReplacingFile;
class WorkControl;

// A long text export made in blocks (a few thousand lines each): the blocks
// are made by the calling thread and a few kept helper threads at once, each
// into a buffer of its own, and each thread writes the block it made at its
// place in the file, known as soon as the blocks before it are made. Making
// the text costs more than writing it, so one thread alone would keep the
// user waiting longer than the disk does.
//
// make(block, worker, into) writes the text of block 0..blocks-1 into `into`
// (room for blockBytes) and returns its length. It runs on several threads
// at once and must only read what nothing changes until AppendTextBlocks
// returns. `worker` (0 to kMostTextWorkers - 1) names the thread that calls:
// each number is used by one thread only, so a maker may keep state of its
// own per worker (a cache, say) in an array of kMostTextWorkers. The calling
// thread is worker 0. After a failed write the remaining blocks are neither
// made nor written (the file reports the failure). An exception thrown by
// make (no memory for a buffer, say) stops the remaining blocks and is thrown
// again on the calling thread once every thread has left the blocks.
//
// going, when given, is called (on any of the threads) after each block is
// written, with the number of blocks whose place is known: when it returns
// false the remaining blocks are neither made nor written either. False
// when the blocks did not all go out.
constexpr int kMostTextWorkers = 4;
using TextBlockMaker = std::function<std::size_t(int block, int worker, char* into)>;
using TextBlocksGoing = std::function<bool(int placed)>;
bool AppendTextBlocks(ReplacingFile& out, int blocks, std::size_t blockBytes, const TextBlockMaker& make,
                      const TextBlocksGoing& going = {});

// The going of an export of rowCount rows in blocks of rowsPerBlock: tells
// work how many rows are out and stops when work is asked to. Without work
// the export always goes on.
TextBlocksGoing RowsGoing(WorkControl* work, int rowsPerBlock, int rowCount);
