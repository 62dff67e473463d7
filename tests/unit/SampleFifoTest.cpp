/*
 * Tests SampleFifo, a ring of floats whose write and read return how many samples they moved. With
 * the default size of 8192 one slot always stays free, so at most 8191 samples are held; a write
 * keeps what fits and drops the rest, and a read of an empty ring returns 0 and leaves the output
 * untouched. Fixed cases check overflow and wrapping, a random run compares the ring with a
 * bounded std::deque, and two threads check that order survives concurrent use.
 */
#include "plugin/SampleFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

using namespace vorna;

namespace
{
// Consecutive values let each read sample name the position it was written from.
std::vector<float> ramp (int count, float start = 0.0f)
{
    std::vector<float> v ((size_t) count);
    std::iota (v.begin(), v.end(), start);
    return v;
}
} // namespace

TEST (SampleFifo, OverflowKeepsOneSlotFreeAndDropsTheNewestSamples)
{
    SampleFifo fifo;
    const auto block = ramp (10000);

    // 10000 offered, 8191 kept: the first ones in order.
    EXPECT_EQ (fifo.write (block.data(), 10000), 8191);

    std::vector<float> out (8192, -1.0f);
    ASSERT_EQ (fifo.read (out.data(), 2048), 2048);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out[(size_t) i], (float) i);

    // Asking for more than is held returns only what is held.
    ASSERT_EQ (fifo.read (out.data(), 8192), 8191 - 2048);
    EXPECT_EQ (out[0], 2048.0f);
    EXPECT_EQ (out[8191 - 2048 - 1], 8190.0f); // 8191..9999 were dropped
    EXPECT_EQ (fifo.read (out.data(), 1), 0);
}

TEST (SampleFifo, ReadingAnEmptyQueueReturnsNothingAndChangesNothing)
{
    SampleFifo fifo;
    std::vector<float> out (16, -1.0f);
    EXPECT_EQ (fifo.read (out.data(), 16), 0);
    EXPECT_EQ (out[0], -1.0f);

    // The indices did not move: a full write still stores size - 1 samples from the start.
    const auto block = ramp (8192);
    EXPECT_EQ (fifo.write (block.data(), 8192), 8191);
    EXPECT_EQ (fifo.read (out.data(), 1), 1);
    EXPECT_EQ (out[0], 0.0f);
}

TEST (SampleFifo, IndicesWrapAtTheEnd)
{
    SampleFifo fifo;
    std::vector<float> out (8192);
    const auto first = ramp (8191);
    ASSERT_EQ (fifo.write (first.data(), 8191), 8191);
    ASSERT_EQ (fifo.read (out.data(), 8191), 8191);
    EXPECT_EQ (fifo.read (out.data(), 1), 0); // both indices at 8191: empty

    // The next write starts in the last slot and continues at the start of the storage.
    const auto second = ramp (8191, 100000.0f);
    ASSERT_EQ (fifo.write (second.data(), 8191), 8191);
    EXPECT_EQ (fifo.write (second.data(), 1), 0); // full again with one slot free
    ASSERT_EQ (fifo.read (out.data(), 8192), 8191);
    for (int i = 0; i < 8191; ++i)
        ASSERT_EQ (out[(size_t) i], 100000.0f + (float) i) << i;
}

TEST (SampleFifo, MatchesABoundedQueueOverRandomWritesAndReads)
{
    // A small ring makes every wrap position and partial write occur many times.
    constexpr int size = 13;
    // A size of 13 holds at most 12 samples.
    SampleFifo fifo (size);
    std::deque<float> model;
    std::mt19937 rng (7);
    std::uniform_int_distribution<int> amount (0, 2 * size);
    float next = 0.0f;
    std::vector<float> in ((size_t) (2 * size)), out ((size_t) (2 * size));

    for (int step = 0; step < 20000; ++step)
    {
        const int count = amount (rng);
        if (rng() % 2 == 0)
        {
            for (int i = 0; i < count; ++i)
                in[(size_t) i] = next + (float) i;
            // Free room is size - 1 minus what is held; the rest is dropped, yet next still moves
            // by count, so dropped values leave a gap in the sequence, as in the ring.
            const int expected = std::min (count, size - 1 - (int) model.size());
            ASSERT_EQ (fifo.write (in.data(), count), expected);
            for (int i = 0; i < expected; ++i)
                model.push_back (in[(size_t) i]);
            next += (float) count;
        }
        else
        {
            // A read takes the lesser of the request and what is held, oldest first.
            const int expected = std::min (count, (int) model.size());
            ASSERT_EQ (fifo.read (out.data(), count), expected);
            for (int i = 0; i < expected; ++i)
            {
                ASSERT_EQ (out[(size_t) i], model.front());
                model.pop_front();
            }
        }
    }
}

TEST (SampleFifo, KeepsSequenceBetweenAWriterAndAReaderThread)
{
    constexpr int total = 2000000; // floats hold every integer up to 2^24 exactly
    SampleFifo fifo;
    std::atomic<bool> failed { false };
    std::atomic<int> received { 0 };

    std::thread writer ([&] {
        std::vector<float> block (700);
        std::mt19937 rng (1);
        int next = 0;
        while (next < total && ! failed)
        {
            // Blocks of 1 to 700 samples, never past the total.
            const int count = std::min (total - next, 1 + (int) (rng() % 700));
            for (int i = 0; i < count; ++i)
                block[(size_t) i] = (float) (next + i);
            // next moves only by what was stored, so rejected samples are offered again and the
            // sequence has no gaps.
            next += fifo.write (block.data(), count);
        }
    });

    std::vector<float> out (3000);
    std::mt19937 rng (2);
    int expected = 0;
    // Each sample must equal the running count; a mismatch sets failed, which stops both loops so
    // neither waits forever.
    while (expected < total && ! failed)
    {
        const int n = fifo.read (out.data(), 1 + (int) (rng() % 3000));
        for (int i = 0; i < n; ++i)
        {
            if ((int) out[(size_t) i] != expected)
            {
                failed = true;
                break;
            }
            ++expected;
        }
    }
    // Stored before the join so the failure message can report where order broke.
    received = expected;
    writer.join();

    EXPECT_FALSE (failed) << "out of sequence at " << received.load();
    EXPECT_EQ (received.load(), total);
}
