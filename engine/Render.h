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

// A sprite is either one of the client's drawn icons (by name) or a texture.
struct Sprite
{
    std::string name;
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

    float GetFloat(const std::string& property) const
    {
        auto it = m_floats.find(property);
        return it == m_floats.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& property, float value) { m_floats[property] = value; }
    bool HasFloat(const std::string& property) const { return m_floats.count(property) > 0; }

private:
    std::map<std::string, float> m_floats;
};
using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef CopyMaterial(const MaterialRef& source)
{
    return source ? std::make_shared<Material>(*source) : std::make_shared<Material>();
}

// Draws a mesh of the client's (by name) with a material.
class MeshRenderer final : public Component
{
public:
    std::string mesh;
    MaterialRef material;
    Vec3 meshScale{1, 1, 1};
};

} // namespace tessera
