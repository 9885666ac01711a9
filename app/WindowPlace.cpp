/*
 * Computes where the window opens and keeps that place in a small text file. LoadWindowPlace
 * accepts one line in exactly the form SaveWindowPlace writes, and refuses sizes and positions out
 * of range. KeepInside shrinks a place through FitShape, so the window keeps its proportions,
 * before it moves it into the area.
 */
#include "app/WindowPlace.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tessera::app
{

namespace
{

// A saved size outside these is not one a window of this game had.
constexpr int kSmallestSide = 100;
constexpr int kLargestSide = 32768;
constexpr const char* kFormat = "tessera-window-1";

// Coordinates may be negative, as on a monitor left of or above the main one; sizes may not.
bool Plausible(const WindowRect& rect)
{
    auto side = [](int value) { return value >= kSmallestSide && value <= kLargestSide; };
    auto coordinate = [](int value) { return value >= -kLargestSide && value <= kLargestSide; };
    return side(rect.width) && side(rect.height) && coordinate(rect.x) && coordinate(rect.y);
}

} // namespace

// Both shape sides must be above zero, as each can be a divisor. A 9:16 shape in 1920x1040 gets
// width 585 at x offset 667; in 500x1000 the width 562 is too much, so it becomes 500x888.
WindowRect FitShape(const WindowRect& area, int shapeWidth, int shapeHeight)
{
    // The whole height and the width it allows, or where that is too wide, the whole width and its height.
    auto scaled = [](int side, int to, int from) { return static_cast<int>(static_cast<long long>(side) * to / from); };
    int width = scaled(area.height, shapeWidth, shapeHeight);
    int height = area.height;
    if (width > area.width)
    {
        width = area.width;
        height = scaled(area.width, shapeHeight, shapeWidth);
    }
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

WindowRect KeepInside(const WindowRect& place, const WindowRect& area)
{
    WindowRect inside = place;
    // Shrinking comes first: std::clamp below needs its upper bound not to be less than its lower
    // one.
    if (inside.width > area.width || inside.height > area.height)
    {
        WindowRect fitted = FitShape({0, 0, std::min(inside.width, area.width), std::min(inside.height, area.height)},
                                     place.width, place.height);
        inside.width = fitted.width;
        inside.height = fitted.height;
    }
    inside.x = std::clamp(inside.x, area.x, area.x + area.width - inside.width);
    inside.y = std::clamp(inside.y, area.y, area.y + area.height - inside.height);
    return inside;
}

std::optional<WindowPlace> LoadWindowPlace(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line))
    {
        return std::nullopt;
    }
    std::istringstream fields(line);
    std::string format;
    WindowPlace place;
    int fullscreen = 0;
    std::string rest;
    // The read into rest succeeds only if something follows the last field, which refuses the
    // line.
    if (!(fields >> format >> place.rect.x >> place.rect.y >> place.rect.width >> place.rect.height >> fullscreen) ||
        (fields >> rest) || format != kFormat || !Plausible(place.rect) || (fullscreen != 0 && fullscreen != 1))
    {
        return std::nullopt;
    }
    place.fullscreen = fullscreen == 1;
    return place;
}

bool SaveWindowPlace(const std::string& path, const WindowPlace& place)
{
    // Written whole beside the old one and renamed over it: a crash leaves one or the other.
    const std::string temporary = path + ".new";
    std::remove(temporary.c_str());
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << kFormat << ' ' << place.rect.x << ' ' << place.rect.y << ' ' << place.rect.width << ' '
             << place.rect.height << ' ' << (place.fullscreen ? 1 : 0) << '\n';
        // Flushing shows a failed write before the rename can replace the old file; the block then
        // closes the stream.
        if (!file.flush())
        {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace tessera::app
