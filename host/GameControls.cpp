/*
 * Answers a front end by finding the running game and calling its handlers or reading its
 * settings. Key presses go to the keyboard player first, and a cancel it has no use for falls
 * through to the settings panel. With no game in the scene, commands do nothing and questions get
 * false, null or the device's own value.
 */
#include "host/GameControls.h"

#include "Scripts/GameManager.h"
#include "Scripts/SceneContract.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace tessera
{

GameManager* GameControls::Game()
{
    // The scene is searched only while the reference tests empty, so most calls cost no search.
    if (!m_game)
    {
        m_game = m_scene.FindObjectOfType<GameManager>();
    }
    return m_game.Get();
}

void GameControls::ToggleSettings()
{
    GameManager* game = Game();
    if (game == nullptr || !game->settingsPanel)
    {
        return;
    }
    if (game->settingsPanel->ActiveSelf())
    {
        game->onCloseSettingsButtonClicked();
    }
    else if (!game->m_isGamePaused && !game->targetInfoPanel->ActiveSelf())
    {
        game->onSettingsButtonClicked();
    }
}

void GameControls::PressPlayKey(PlayKey key)
{
    // Press stands on the left of the && so that every key reaches the keyboard; testing for
    // Cancel first would drop the others.
    if (!m_keyboard.Press(key) && key == PlayKey::Cancel)
    {
        ToggleSettings();
    }
}

void GameControls::BeforeFrame()
{
    m_keyboard.BeforeFrame();
    if (GameManager* game = Game())
    {
        // Written again each frame, so a game built after SetSystemReducedMotion was called still
        // gets the device's value.
        game->GetSettings().systemReducedMotion = m_systemReducedMotion;
    }
}

bool GameControls::ReducedMotion()
{
    GameManager* game = Game();
    return game != nullptr ? game->GetSettings().ReducedMotion() : m_systemReducedMotion;
}

bool GameControls::OpenPanel(std::string_view panel)
{
    GameManager* game = Game();
    if (game == nullptr)
    {
        return false;
    }
    if (panel == "settings" || panel == "reset")
    {
        game->onSettingsButtonClicked();
        Node* card = game->settingsPanel->FindChild(childNames::kCard);
        // The reset question lives inside the settings card, so the settings open first. If either
        // node is not found, the settings stay open without the question and the answer is still
        // true.
        Node* question = card != nullptr ? card->FindChild(childNames::kResetConfirm) : nullptr;
        if (panel == "reset" && question != nullptr)
        {
            question->SetActive(true);
        }
        return true;
    }
    if (panel == "shop")
    {
        game->OnShopButtonClicked(true);
        return true;
    }
    if (panel == "rank")
    {
        game->ShowRankPanel();
        return true;
    }
    if (panel == "group")
    {
        game->OnGroupRankButtonClicked();
        return true;
    }
    if (panel == "loss")
    {
        game->Retry();
        return true;
    }
    return false;
}

bool GameControls::VibrationOn()
{
    GameManager* game = Game();
    return game != nullptr && game->GetSettings().vibrateToggleValue;
}

const Material* GameControls::HighlightMaterial()
{
    GameManager* game = Game();
    return game != nullptr ? game->selectedGroundMat.get() : nullptr;
}

} // namespace tessera
