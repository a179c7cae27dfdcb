// Brasko's simulation clock without the window: the timer's interval and step, the current point
// of the paths and the five display switches, with the commands that drive them and the rules
// that enable and check them. The view runs the timer the clock asks for (Running(), Interval())
// and calls Tick() on each of its ticks.
#pragma once

namespace velmora {

class CSimulationClock {
public:
    static constexpr int kStartInterval = 100;  // ms
    // Slow doubles the interval up to this; past it the simulation would no longer move.
    static constexpr int kMaxInterval = 10'000;
    static constexpr int kFastInterval = 10;  // at or below, Fast grows the step instead

    enum Switch { Block, Paths, Surface, Axis, Areas, kSwitches };

    int Interval() const { return m_interval; }
    int Step() const { return m_step; }
    int Index() const { return m_index; }
    bool Running() const { return m_running; }
    // How often the timer was (re)started: the view restarts its timer when this changes.
    unsigned Starts() const { return m_starts; }
    bool Shown(Switch s) const { return m_show[s]; }

    // `points` is N, the left path's point count, at the moment of the command.
    void Start();
    void Stop() { m_running = false; }
    void RunBack();
    void Slow();
    void Fast(int points);
    void ToBegin();
    void ToEnd(int points);
    void StepBack();
    void StepForward(int points);
    void Toggle(Switch s) { m_show[s] = !m_show[s]; }
    // One timer tick: the index moves by the step and stays within the paths (0 with none).
    void Tick(int points);
    // After the scene was built anew: the end of the paths.
    void MoveToEnd(int points) { m_index = points > 0 ? points - 1 : 0; }

    bool CanStart() const { return m_step < 0 || !m_running; }
    bool CanStop() const { return m_running; }
    bool CanRunBack() const { return m_step > 0 || !m_running; }
    bool CanToBegin() const { return m_index > 0; }
    bool CanToEnd(int points) const { return m_index < points - 1; }
    bool CanStepBack() const { return m_index > 0; }
    bool CanStepForward(int points) const { return m_index < points - 1; }

    // The largest step Fast makes: one that crosses the whole paths in one tick (doubling on
    // would overflow after some thirty presses).
    static int MaxStep(int points) { return points > 1 ? points : 1; }

private:
    void Restart();

    int m_interval = kStartInterval;
    int m_step = 1;
    int m_index = 0;
    bool m_running = false;
    unsigned m_starts = 0;
    bool m_show[kSwitches] = {true, true, true, true, true};
};

}  // namespace velmora
