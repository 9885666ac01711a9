#pragma once

// Where the desktop window opens: where the player left it last time (kept in the data folder), or else the
// game's tall shape at the largest size the monitor's work area holds, in its middle.

#include <optional>
#include <string>

namespace tessera::app
{

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowPlace
{
    WindowRect rect; // the window's place when not full screen, in screen coordinates
    bool fullscreen = false;
};

// The largest rectangle of the shape (shapeWidth:shapeHeight) inside the area, centred in it.
WindowRect FitShape(const WindowRect& area, int shapeWidth, int shapeHeight);
// A saved place moved and shrunk into the work area where it is partly off it (a smaller or missing monitor).
WindowRect KeepInside(const WindowRect& place, const WindowRect& area);

// The place saved in the file; empty when there is none or it is not one this game wrote.
std::optional<WindowPlace> LoadWindowPlace(const std::string& path);
bool SaveWindowPlace(const std::string& path, const WindowPlace& place);

} // namespace tessera::app
