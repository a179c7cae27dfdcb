// The simulation clock: its commands on a table of states, the enable rules and the limits of
// Slow and Fast.
#include "simulator/simulation_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velmora {
namespace {

// One row of the table below: an optional command that brings a new clock into its state, the
// command under test, then the interval, step, index and running flag expected afterwards.
struct ClockCase {
    const char* name;
    std::function<void(CSimulationClock&)> before;
    std::function<void(CSimulationClock&)> command;
    int interval, step, index;
    bool running;
};

TEST(SimulationClockTest, CommandsOnATableOfStates)
{
    // The point count for the whole table, so the last index is 9.
    constexpr int N = 10;
    auto run = [](CSimulationClock& c) { c.Start(); };
    // The inner lambda copies step, because the parameter is gone by the time the returned command
    // runs.
    auto stepTo = [](int step) {
        return [step](CSimulationClock& c) {
            // Fast at interval 10 or less doubles the step: reach an interval of 6 first.
            for (int i = 0; i < 4; ++i)
                c.Fast(N);
            // The four calls above take the interval through 50, 25 and 12 to 6, so each Fast here
            // doubles the step: a target of 4 goes 1, 2, 4. Keep the target at N or below, since
            // the step stops growing at N and the loop would not end.
            while (std::abs(c.Step()) < std::abs(step))
                c.Fast(N);
        };
    };
    // The rows start from an interval of 100, step 1 and index 0, stopped. Running back shows as a
    // negative step, and the loops of 25 ticks are longer than the 9 moves between the two ends,
    // so they also check that the index stays there.
    const ClockCase cases[] = {
        {"slow at step 1 doubles and starts", nullptr, [](CSimulationClock& c) { c.Slow(); }, 200, 1, 0, true},
        {"slow twice", nullptr, [](CSimulationClock& c) { c.Slow(), c.Slow(); }, 400, 1, 0, true},
        {"fast halves the interval", nullptr, [](CSimulationClock& c) { c.Fast(N); }, 50, 1, 0, true},
        {"fast from 12 gives 6", [](CSimulationClock& c) { c.Fast(N), c.Fast(N), c.Fast(N); },  // 100 50 25 12
         [](CSimulationClock& c) { c.Fast(N); }, 6, 1, 0, true},
        {"fast at 6 doubles the step", stepTo(1), [](CSimulationClock& c) { c.Fast(N), c.Fast(N); }, 6, 4, 0, true},
        {"slow at step 4 halves it", stepTo(4), [](CSimulationClock& c) { c.Slow(); }, 6, 2, 0, true},
        {"slow running back doubles the interval", [&](CSimulationClock& c) { stepTo(4)(c), c.RunBack(); },
         [](CSimulationClock& c) { c.Slow(); }, 12, -4, 0, true},
        {"fast running back doubles the size", [&](CSimulationClock& c) { stepTo(2)(c), c.RunBack(); },
         [](CSimulationClock& c) { c.Fast(N); }, 6, -4, 0, true},
        {"run back while running keeps running", run,
         [](CSimulationClock& c) { c.RunBack(), c.Tick(N); }, 100, -1, 0, true},
        {"forwards stops at N - 1 and keeps ticking", run,
         [](CSimulationClock& c) { for (int i = 0; i < 25; ++i) c.Tick(N); }, 100, 1, N - 1, true},
        {"backwards stops at 0", [](CSimulationClock& c) { c.ToEnd(N), c.RunBack(); },
         [](CSimulationClock& c) { for (int i = 0; i < 25; ++i) c.Tick(N); }, 100, -1, 0, true},
        {"step back stops the timer", [](CSimulationClock& c) { c.ToEnd(N), c.Start(); },
         [](CSimulationClock& c) { c.StepBack(); }, 100, 1, N - 2, false},
        {"step forward at the end stays", [](CSimulationClock& c) { c.ToEnd(N); },
         [](CSimulationClock& c) { c.StepForward(N); }, 100, 1, N - 1, false},
        {"to begin", [](CSimulationClock& c) { c.ToEnd(N); }, [](CSimulationClock& c) { c.ToBegin(); }, 100, 1, 0,
         false},
        {"no points: the index stays 0", run, [](CSimulationClock& c) { c.Tick(0), c.Tick(0); }, 100, 1, 0, true},
        {"start after run back goes forwards", [](CSimulationClock& c) { c.RunBack(); },
         [](CSimulationClock& c) { c.Start(); }, 100, 1, 0, true},
    };
    for (const ClockCase& t : cases) {
        // A new clock for each row keeps the rows independent of their order.
        CSimulationClock c;
        // Rows with nullptr start from the default state; calling an empty std::function would
        // throw.
        if (t.before)
            t.before(c);
        t.command(c);
        EXPECT_EQ(c.Interval(), t.interval) << t.name;
        EXPECT_EQ(c.Step(), t.step) << t.name;
        EXPECT_EQ(c.Index(), t.index) << t.name;
        EXPECT_EQ(c.Running(), t.running) << t.name;
    }
}

// One clock is carried through the whole test, so each group of checks depends on the commands
// before it.
TEST(SimulationClockTest, EnableRulesAndThePathDisplay)
{
    CSimulationClock c;
    // No points: neither To End nor Step Forward, nor the way back.
    EXPECT_FALSE(c.CanToEnd(0));
    EXPECT_FALSE(c.CanStepForward(0));
    EXPECT_FALSE(c.CanToBegin());
    EXPECT_FALSE(c.CanStepBack());
    EXPECT_TRUE(c.CanStart());
    EXPECT_TRUE(c.CanRunBack());
    EXPECT_FALSE(c.CanStop());
    // Running forwards disables only Start: Run Back stays enabled because it can still turn the
    // direction round.
    c.Start();
    EXPECT_FALSE(c.CanStart());
    EXPECT_TRUE(c.CanStop());
    EXPECT_TRUE(c.CanRunBack());
    c.RunBack();
    EXPECT_TRUE(c.CanStart());
    EXPECT_FALSE(c.CanRunBack());
    c.Stop();
    // With 5 points and the index at 0 the end can be reached; after ToEnd the index is 4, and
    // only the way back is open.
    EXPECT_TRUE(c.CanToEnd(5));
    c.ToEnd(5);
    EXPECT_FALSE(c.CanToEnd(5));
    EXPECT_TRUE(c.CanStepBack());

    // Every positioning command shows the paths again.
    for (auto command : std::initializer_list<std::function<void(CSimulationClock&)>>{
             [](CSimulationClock& k) { k.ToBegin(); }, [](CSimulationClock& k) { k.ToEnd(5); },
             [](CSimulationClock& k) { k.StepBack(); }, [](CSimulationClock& k) { k.StepForward(5); },
             [](CSimulationClock& k) { k.Start(); }, [](CSimulationClock& k) { k.RunBack(); }}) {
        // Toggle hides the paths only if they are shown, which the previous command must have
        // ensured. The ASSERT ends the test when that fails, since the later passes would then
        // check the wrong state.
        c.Toggle(CSimulationClock::Paths);
        ASSERT_FALSE(c.Shown(CSimulationClock::Paths));
        command(c);
        EXPECT_TRUE(c.Shown(CSimulationClock::Paths));
    }
    // Hiding the block leaves the areas shown: each display flag is switched on its own.
    c.Toggle(CSimulationClock::Block);
    EXPECT_FALSE(c.Shown(CSimulationClock::Block));
    EXPECT_TRUE(c.Shown(CSimulationClock::Areas));
}

TEST(SimulationClockTest, SlowAndFastStopAtTheirLimits)
{
    CSimulationClock c;
    // 100 doubles to 6400, then 10,000 is the limit and stays.
    for (int i = 0; i < 6; ++i)
        c.Slow();
    EXPECT_EQ(c.Interval(), 6400);
    // Doubling 6400 would give 12800, so this call is the first to meet the limit.
    c.Slow();
    EXPECT_EQ(c.Interval(), CSimulationClock::kMaxInterval);
    c.Slow();
    EXPECT_EQ(c.Interval(), CSimulationClock::kMaxInterval);
    // Without the limit, this many doublings would go far beyond the range of an int.
    for (int i = 0; i < 100; ++i)
        c.Slow();
    EXPECT_EQ(c.Interval(), CSimulationClock::kMaxInterval);

    // The step grows to N at most: 1, 2, 4, 8, then 10 for 10 points, and stays.
    CSimulationClock f;
    // Fast halves the interval until it is down to kFastInterval; only from there does it change
    // the step, so the loop below sees a doubling from its first call.
    while (f.Interval() > CSimulationClock::kFastInterval)
        f.Fast(10);
    // The fourth call would make 16 out of 8 and is held at the 10 points; the fifth shows that
    // the step stays there.
    for (int expected : {2, 4, 8, 10, 10}) {
        f.Fast(10);
        EXPECT_EQ(f.Step(), expected);
    }
    for (int i = 0; i < 40; ++i)
        f.Fast(10);
    EXPECT_EQ(f.Step(), 10);
    // Turning back changes the sign and keeps the size, so the limit has to hold for the size of a
    // negative step too.
    f.RunBack();
    f.Fast(10);
    EXPECT_EQ(f.Step(), -10);
    // Without points the step stays 1.
    CSimulationClock none;
    // The first calls only shorten the interval; the later ones reach the step, where a plain
    // limit of 0 points would turn it into 0 and the clock would no longer move.
    for (int i = 0; i < 40; ++i)
        none.Fast(0);
    EXPECT_EQ(none.Step(), 1);
}

}  // namespace
}  // namespace velmora
