#pragma once

// The page's view into the running game (window.tessera in tessera-page.js): whether it is ready, the level,
// the gold, where cells and tray stacks are on the canvas, and the events so far. Tests drive the real game
// through it with real pointer events; the helpers that win a level stand in for playing one through.

namespace tessera::web
{

class WebClient;

// The client the hook answers about; null until the game has started.
void SetPageClient(WebClient* client);

} // namespace tessera::web
