// tessera in a browser page: opens the canvas's context once the page's files are loaded, builds the game in the
// first animation frame, then runs one frame per animation frame.
#include "web/src/PageHook.h"
#include "web/src/WebClient.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <memory>
#include <string>

using namespace tessera::web;

namespace
{

std::unique_ptr<WebClient> g_client;

void RunFrame()
{
    // The game is built in the first animation frame and drawn from the next, so that the page is never held for
    // long at once while the game starts.
    if (g_client->Built())
    {
        g_client->Frame(emscripten_get_now());
        return;
    }
    std::string error;
    if (!g_client->Build(error))
    {
        std::fprintf(stderr, "tessera: %s\n", error.c_str());
        emscripten_cancel_main_loop();
    }
}

} // namespace

int main()
{
    std::string error;
    g_client = WebClient::Create(error);
    if (!g_client)
    {
        std::fprintf(stderr, "tessera: %s\n", error.c_str());
        return 1;
    }
#if TESSERA_PAGE_HOOK
    // The test build answers the page's questions about the running game.
    SetPageClient(g_client.get());
#endif
    // 0 frames per second: the browser's animation frames set the pace, as vsync does on the desktop.
    emscripten_set_main_loop(&RunFrame, 0, false);
    return 0;
}
