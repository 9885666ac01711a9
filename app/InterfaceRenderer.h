#pragma once

// Draws the scene's interface canvases in their drawing order (parents before children): panels, buttons with
// their pressed and disabled looks, icons and downloaded pictures, text, the progress bar, switches, and the
// clipping of scroll views. Everything goes through one batched 2D canvas, so the interface costs a draw call or
// two whatever its size.

#include "app/gfx/Canvas2D.h"
#include "app/gfx/Font.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tessera
{
class Image;
class Node;
class Scene;
class Slider;
class Text;
class UiElement;
struct Texture;
} // namespace tessera

namespace tessera::app
{

class GameFeel;

// The fonts the interface is set in.
struct InterfaceFonts
{
    std::string regular;
    std::string bold;

    static InterfaceFonts InFolder(const std::string& folder)
    {
        return {folder + "/DejaVuSans.ttf", folder + "/DejaVuSans-Bold.ttf"};
    }
};

class InterfaceRenderer
{
public:
    // Needs a current GL ES 3.0 context for its whole life. Fails with the font's path when it cannot be read.
    bool Init(const InterfaceFonts& fonts, std::string& error);

    // Draws over whatever the bound framebuffer holds; its size must be the scene's screen size. The game's
    // effects, when given, go on top in the same batch.
    void Draw(Scene& scene, const GameFeel* feel = nullptr);
    const gfx::CanvasStats& Stats() const { return m_canvas.Stats(); }

private:
    // How the control an element belongs to looks right now.
    struct Look
    {
        bool pressed = false;
        bool disabled = false;
        bool button = false; // the element is a button's face
        Color Apply(Color colour) const;
    };

    struct CachedTexture
    {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        gfx::GlTexture texture;
    };

    void DrawElement(UiElement& element);
    void DrawImage(const Image& image, const Look& look);
    void DrawPanel(const Image& image, const Look& look, gfx::Rect rect, float scale);
    void DrawSprite(const Image& image, const Look& look, gfx::Rect rect, float scale);
    void DrawSwitchTrack(const Image& image, const Look& look, bool isOn);
    void DrawText(const Text& text, const Look& look);
    void DrawSlider(const Slider& slider, const Look& look);
    const gfx::GlTexture* TextureFor(const std::shared_ptr<Texture>& texture);
    void ForgetReleasedTextures();

    gfx::Canvas2D m_canvas;
    std::optional<gfx::Font> m_regular;
    std::optional<gfx::Font> m_bold;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
};

} // namespace tessera::app
