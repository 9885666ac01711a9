#pragma once

#include "engine/Routine.h"

namespace tessera
{

class GameManager;

// The life of a level: the set-up with its target banner, the start when the banner has gone, the reset that
// begins the next attempt, pausing, the win and the loss with what each shows and reports, and Next.
class LevelFlow
{
public:
    explicit LevelFlow(GameManager& game) : m_game(game) {}

    void SetUpLevel();
    void StartGame();
    void ResetGame();
    void Home();
    void PauseGame();
    void ResumeGame();
    void InvokeWinGame();
    // A loss, unless the level has been won.
    void Retry();
    void Next();

private:
    void SetBgColor();
    void InvokeRetryGame();

    GameManager& m_game;
    // The opening stacks placed one per frame, stopped by a reset that comes before they all stand.
    RoutineHandle m_preplacedCoroutine;
};

} // namespace tessera
