#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessera
{

// RGBA pixels, top row first. The client uploads a texture again whenever its version changes.
struct Texture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 1;
};

// The game names the client's drawn icons, meshes, marks and material numbers with these (the engine knows
// none); they mean the same to the game and to its client. The value-initialised one, 0, is none.
enum class IconId : std::uint8_t
{
};
enum class MeshId : std::uint8_t
{
};
enum class MarkId : std::uint8_t
{
};
enum class MaterialFloat : std::uint8_t
{
};

// A sprite is either one of the client's drawn icons or a texture.
struct Sprite
{
    IconId icon{};
    std::shared_ptr<Texture> texture;
};
using SpriteRef = std::shared_ptr<Sprite>;

class Material
{
public:
    Material() = default;
    Material(std::string name, Color color) : name(std::move(name)), color(color) {}

    std::string name;
    Color color;
    std::shared_ptr<Texture> texture;

    float GetFloat(MaterialFloat property) const
    {
        auto it = m_floats.find(property);
        return it == m_floats.end() ? 0.0f : it->second;
    }
    void SetFloat(MaterialFloat property, float value) { m_floats[property] = value; }
    bool HasFloat(MaterialFloat property) const { return m_floats.count(property) > 0; }
    const std::map<MaterialFloat, float>& Floats() const { return m_floats; }

private:
    std::map<MaterialFloat, float> m_floats;
};
using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef CopyMaterial(const MaterialRef& source)
{
    return source ? std::make_shared<Material>(*source) : std::make_shared<Material>();
}

// Draws one of the client's meshes with a material, and a mark on it when the game sets one.
class MeshRenderer final : public Component
{
public:
    MeshId mesh{};
    MaterialRef material;
    MarkId mark{};
    MaterialRef markMaterial;
    Vec3 meshScale{1, 1, 1};
};

} // namespace tessera
