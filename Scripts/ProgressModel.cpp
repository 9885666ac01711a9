/*
 * Keeps a level's shown value and target within its maximum, and latches the win.
 */
#include "Scripts/ProgressModel.h"

#include <algorithm>

namespace tessera
{

void ProgressModel::Begin(float maxValue)
{
    m_won = false;
    m_targetValue = 0;
    m_value = 0;
    m_maxValue = maxValue;
}

bool ProgressModel::Credit(float amount)
{
    // With 8 of 10 shown, a credit of 5 aims at 10, not 13.
    m_targetValue = std::min(m_value + amount, m_maxValue);
    return m_targetValue == m_maxValue;
}

bool ProgressModel::ArriveAt(float targetValue)
{
    m_value = targetValue;
    return m_value == m_maxValue && LatchWin();
}

bool ProgressModel::LatchWin()
{
    if (m_won)
    {
        return false;
    }
    m_won = true;
    return true;
}

} // namespace tessera
