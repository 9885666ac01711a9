// tessera in a browser page: builds the game once the page's files are loaded, then runs one frame per
// animation frame.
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
    g_client->Frame(emscripten_get_now());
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
