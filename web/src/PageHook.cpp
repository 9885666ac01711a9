#include "web/src/PageHook.h"

#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Rank/RankItem.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Ui.h"
#include "host/DragPath.h"
#include "host/GameHost.h"
#include "web/src/WebClient.h"

#include <algorithm>
#include <cmath>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>
#include <string>

namespace tessera::web
{

namespace
{

WebClient* g_client = nullptr;

bool Started()
{
    return g_client != nullptr && g_client->Frames() > 0 && g_client->GetScene().FindObjectOfType<GameManager>();
}

PlaneBase* Cell(int index)
{
    const auto& planes = g_client->Host().Board().m_planes;
    return index >= 0 && static_cast<std::size_t>(index) < planes.size() ? planes[index].Get() : nullptr;
}

TilesHolder* TrayStack(int index)
{
    const auto& stacks = g_client->Host().Tray().tilesHolders;
    return index >= 0 && static_cast<std::size_t>(index) < stacks.size() ? stacks[index].Get() : nullptr;
}

// Canvas pixels from the bottom-left, as the scene counts them.
Vec2 ScreenOf(Vec3 world)
{
    return g_client->GetScene().MainCamera()->WorldToScreen(world);
}

// The first stack can be picked up: it has slid into the tray (which gives it its controller), the controller
// has started, and the board is not busy.
bool TrayReady()
{
    GameHost& host = g_client->Host();
    TilesHolder* stack = TrayStack(0);
    if (stack == nullptr || host.Game().m_isGamePaused || host.Checker().m_isCheckingTilesHolders)
    {
        return false;
    }
    auto* controller = stack->GetNode().GetComponent<TileController>();
    return controller != nullptr && controller->m_gameManager;
}

// The cell the guide hand leads the first stack to on the first level, by its index on the board; -1 for none.
int GuideCell()
{
    const PlaneBase* target = g_client->Host().Tray().GuideTarget();
    const auto& planes = g_client->Host().Board().m_planes;
    auto found = std::find(planes.begin(), planes.end(), target);
    return target != nullptr && found != planes.end() ? static_cast<int>(found - planes.begin()) : -1;
}

// The face of an active button by its node's name, or null.
const Image* ButtonFace(const char* name)
{
    Node* node = Started() ? g_client->GetScene().Find(name) : nullptr;
    return node != nullptr && node->ActiveInHierarchy() ? node->GetComponent<Image>() : nullptr;
}

bool IsPlain(const Texture& picture)
{
    for (std::size_t i = 4; i < picture.rgba.size(); ++i)
    {
        if (picture.rgba[i] != picture.rgba[i % 4])
        {
            return false;
        }
    }
    return true;
}

const Image* NoticeClose()
{
    return Started() && g_client->Notice().IsShown() ? ButtonFace("CloseNotice") : nullptr;
}

Vec2 Centre(const Image& image)
{
    const UiElement::Rect rect = image.ScreenRect();
    return {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
}

// The cell lit as the drop target of the stack being dragged, or -1.
int TargetCell()
{
    const auto& planes = g_client->Host().Board().m_planes;
    for (const auto& stack : g_client->Host().Tray().tilesHolders)
    {
        auto* controller = stack ? stack->GetNode().GetComponent<TileController>() : nullptr;
        if (controller == nullptr || !controller->isMouseDown || !controller->targetPos)
        {
            continue;
        }
        for (std::size_t i = 0; i < planes.size(); ++i)
        {
            if (&planes[i]->GetNode() == controller->targetPos.Get())
            {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

} // namespace

void SetPageClient(WebClient* client)
{
    g_client = client;
}

} // namespace tessera::web

using namespace tessera;
using namespace tessera::web;

extern "C"
{

    // The game has started and the page shows it: the player can play.
    EMSCRIPTEN_KEEPALIVE int tessera_ready()
    {
        return Started() && g_client->FirstFrameShown() ? 1 : 0;
    }

    // The music plays its synthesised loop through the page's own sound output.
    EMSCRIPTEN_KEEPALIVE int tessera_music_playing()
    {
        if (!Started())
        {
            return 0;
        }
        const AudioSource& music = *g_client->Host().GetAudioManager().bgAudioSource;
        const bool made = music.clip != nullptr && !music.clip->samples.empty();
        return made && music.IsPlaying() && !g_client->Host().Audio().IsSilent() ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_level()
    {
        return Started() ? g_client->Host().Game().levelNo : 0;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_gold()
    {
        return Started() ? g_client->Host().Game().TotalGold() : 0;
    }

    // The level's progress as the bar shows it, in whole points: what the reward pays.
    EMSCRIPTEN_KEEPALIVE int tessera_progress()
    {
        return Started() ? static_cast<int>(g_client->Host().Game().GetProgress().Value()) : 0;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_cell_count()
    {
        return Started() ? static_cast<int>(g_client->Host().Board().m_planes.size()) : 0;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_cell_occupied(int index)
    {
        PlaneBase* cell = Started() ? Cell(index) : nullptr;
        return cell != nullptr && cell->m_state == PlaneState::Occupied ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_cell_x(int index)
    {
        PlaneBase* cell = Started() ? Cell(index) : nullptr;
        return cell != nullptr ? ScreenOf(cell->GetNode().WorldPosition()).x : -1;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_cell_y(int index)
    {
        PlaneBase* cell = Started() ? Cell(index) : nullptr;
        return cell != nullptr ? ScreenOf(cell->GetNode().WorldPosition()).y : -1;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_tray_count()
    {
        return Started() ? static_cast<int>(g_client->Host().Tray().tilesHolders.size()) : 0;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_tray_x(int index)
    {
        TilesHolder* stack = Started() ? TrayStack(index) : nullptr;
        return stack != nullptr ? ScreenOf(stack->GetNode().WorldPosition()).x : -1;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_tray_y(int index)
    {
        TilesHolder* stack = Started() ? TrayStack(index) : nullptr;
        return stack != nullptr ? ScreenOf(stack->GetNode().WorldPosition()).y : -1;
    }

    // The screen points of a player's drag of tray stack `trayIndex` onto cell `cellIndex`, as [[x, y], ...].
    EMSCRIPTEN_KEEPALIVE const char* tessera_drag_path(int trayIndex, int cellIndex, int steps)
    {
        // Kept until the next call, so the page can read it.
        static std::string text;
        nlohmann::json points = nlohmann::json::array();
        TilesHolder* stack = Started() ? TrayStack(trayIndex) : nullptr;
        PlaneBase* cell = Started() ? Cell(cellIndex) : nullptr;
        if (stack != nullptr && cell != nullptr)
        {
            for (Vec2 point : DragPath(*g_client->GetScene().MainCamera(), stack->GetNode().WorldPosition(),
                                       cell->GetNode().WorldPosition(), steps))
            {
                points.push_back({point.x, point.y});
            }
        }
        text = points.dump();
        return text.c_str();
    }

    EMSCRIPTEN_KEEPALIVE int tessera_tray_ready()
    {
        return Started() && TrayReady() ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_target_cell()
    {
        return Started() ? TargetCell() : -1;
    }

    // The cell the keys carry a lifted stack over, or -1.
    EMSCRIPTEN_KEEPALIVE int tessera_key_cell()
    {
        if (!Started() || g_client->Host().Controls().Keyboard().Lifted() == nullptr)
        {
            return -1;
        }
        const Vec2 at = g_client->Host().Controls().Keyboard().Pointer();
        const auto& planes = g_client->Host().Board().m_planes;
        for (std::size_t i = 0; i < planes.size(); ++i)
        {
            const Vec2 centre = ScreenOf(planes[i]->GetNode().WorldPosition());
            if (std::hypot(centre.x - at.x, centre.y - at.y) < 1)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_paused()
    {
        return Started() && g_client->Host().Game().m_isGamePaused ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE int tessera_guide_cell()
    {
        return Started() ? GuideCell() : -1;
    }

    EMSCRIPTEN_KEEPALIVE const char* tessera_events()
    {
        // Kept until the next call, so the page can read it.
        static std::string text;
        text = nlohmann::json(Started() ? g_client->Events() : std::vector<std::string>{}).dump();
        return text.c_str();
    }

    EMSCRIPTEN_KEEPALIVE int tessera_saving_notice_shown()
    {
        return Started() && g_client->Notice().IsShown() ? 1 : 0;
    }

    // The centre of the notice's close button, or -1 while it is not shown.
    EMSCRIPTEN_KEEPALIVE float tessera_saving_notice_close_x()
    {
        return NoticeClose() ? Centre(*NoticeClose()).x : -1;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_saving_notice_close_y()
    {
        return NoticeClose() ? Centre(*NoticeClose()).y : -1;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_rank_button_x()
    {
        return ButtonFace("RankButton") != nullptr ? Centre(*ButtonFace("RankButton")).x : -1;
    }

    EMSCRIPTEN_KEEPALIVE float tessera_rank_button_y()
    {
        return ButtonFace("RankButton") != nullptr ? Centre(*ButtonFace("RankButton")).y : -1;
    }

    // Leaderboard rows on screen whose avatar shows a picture of more than one colour: a downloaded one, since the
    // placeholder is plain.
    EMSCRIPTEN_KEEPALIVE int tessera_avatars_shown()
    {
        int shown = 0;
        for (RankItem* row : Started() ? g_client->GetScene().FindObjectsOfType<RankItem>() : std::vector<RankItem*>{})
        {
            const Texture* picture =
                row->avatarImage && row->avatarImage->sprite ? row->avatarImage->sprite->texture.get() : nullptr;
            shown += row->GetNode().ActiveInHierarchy() && picture != nullptr && !IsPlain(*picture) ? 1 : 0;
        }
        return shown;
    }

    EMSCRIPTEN_KEEPALIVE void tessera_win()
    {
        if (Started())
        {
            g_client->Host().Game().Win();
        }
    }

    EMSCRIPTEN_KEEPALIVE void tessera_claim()
    {
        if (Started())
        {
            g_client->Host().Game().OnRewardClaimClicked(false);
        }
    }

} // extern "C"
