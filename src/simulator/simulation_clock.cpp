/*
 * Moves a point index along the paths on the ticks of a timer that runs elsewhere. The step's sign
 * holds the direction and its magnitude the points per tick, so speed and direction can change
 * separately. Restarting raises a counter that tells the timer's owner to set it again, while
 * single-stepping merely stops the clock.
 */
#include "simulator/simulation_clock.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {

void CSimulationClock::Restart()
{
    m_running = true;
    ++m_starts;
}

void CSimulationClock::Start()
{
    m_show[Paths] = true;
    m_step = std::abs(m_step);
    Restart();
}

void CSimulationClock::RunBack()
{
    // A running timer keeps running: its next tick already moves backwards.
    if (!m_running)
        Restart();
    m_show[Paths] = true;
    m_step = -std::abs(m_step);
}

void CSimulationClock::Slow()
{
    if (m_step > 1) {
        m_step /= 2;
        return;
    }
    m_interval = std::min(m_interval * 2, kMaxInterval);
    Restart();
}

void CSimulationClock::Fast(int points)
{
    // From 100 ms the halving gives 50, 25, 12 and 6; only then does the step begin to grow.
    if (m_interval > kFastInterval) {
        m_interval /= 2;
        Restart();
        return;
    }
    const int limit = MaxStep(points);
    // Compares with half the limit before doubling: with 100 points, 64 becomes 100, not 128.
    const int size = std::min(std::abs(m_step) <= limit / 2 ? std::abs(m_step) * 2 : limit, limit);
    m_step = m_step < 0 ? -size : size;
}

void CSimulationClock::ToBegin()
{
    m_index = 0;
    m_show[Paths] = true;
}

void CSimulationClock::ToEnd(int points)
{
    m_index = std::max(points - 1, 0);
    m_show[Paths] = true;
}

void CSimulationClock::StepBack()
{
    m_running = false;
    m_index = std::max(m_index - 1, 0);
    m_show[Paths] = true;
}

void CSimulationClock::StepForward(int points)
{
    m_running = false;
    m_index = std::max(std::min(m_index + 1, points - 1), 0);
    m_show[Paths] = true;
}

void CSimulationClock::Tick(int points)
{
    // In this order, so that with no points the index is 0.
    long next = long(m_index) + m_step;
    next = std::min(next, long(points) - 1);
    next = std::max(next, 0L);
    m_index = int(next);
}

}  // namespace velmora
