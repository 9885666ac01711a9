#pragma once

namespace tessera
{

// The level's progress as numbers: the value shown, the maximum (the level's target), the value a credit aims
// at, and whether the level is won. The win comes once per level, when the value arrives at the maximum.
class ProgressModel
{
public:
    // The level set-up: 0 of `maxValue`, not won.
    void Begin(float maxValue);
    // Aims at the shown value plus `amount`, no higher than the maximum: what an earlier credit has not shown yet
    // is dropped. True when the new target is the maximum.
    bool Credit(float amount);
    // The value shown on the way to the target.
    void Show(float value) { m_value = value; }
    // The value arrives at `targetValue`; true when that wins the level.
    bool ArriveAt(float targetValue);
    // Latches the win; true only for the first call of a level.
    bool LatchWin();

    float Value() const { return m_value; }
    float MaxValue() const { return m_maxValue; }
    float TargetValue() const { return m_targetValue; }
    bool IsGoingToWin() const { return m_targetValue == m_maxValue; }
    bool IsWon() const { return m_won; }

private:
    float m_value = 0;
    float m_maxValue = 0;
    float m_targetValue = 0;
    bool m_won = false;
};

} // namespace tessera
