/*
 * Boils what a frame is drawn from down to one 64-bit number and compares it with that of the last
 * drawn frame. Changed feeds a fresh Sum with the screen size, the highlight, the camera, the
 * meshes and then the interface elements, and keeps the result until Drawn marks it as on screen.
 * The sum depends on order, so the same things visited in another order count as a change. A
 * property the renderers start to use must be added here too, or a change in it alone leaves the
 * old picture standing.
 */
#include "app/PictureWatch.h"

#include "app/GameFeel.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace tessera::app
{

namespace
{

// A sum over the bytes of what is drawn, eight at a time: a different picture gives a different sum, short of a
// collision. It runs over every drawn thing after every step, so it mixes words, not single bytes.
class Sum
{
public:
    template <typename T> void Add(const T& value)
    {
        // Raw bytes are summed, so a type that owns memory would contribute its pointers, not its
        // contents. Padding counts as well: a type with padding can give different sums for equal
        // values.
        static_assert(std::is_trivially_copyable_v<T>);
        AddBytes(&value, sizeof value);
    }
    void Add(std::string_view text)
    {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    void AddTexture(const Texture* texture)
    {
        Add(static_cast<const void*>(texture));
        // The pixels are not read; new ones in the same texture show only through its version.
        Add(texture != nullptr ? texture->version : 0);
    }
    void AddMaterial(const Material* material)
    {
        Add(static_cast<const void*>(material));
        // A null material still adds its null pointer, so gaining or losing one changes the sum.
        if (material != nullptr)
        {
            Add(material->color);
            AddTexture(material->texture.get());
            for (const auto& [property, value] : material->Floats())
            {
                Add(property);
                Add(value);
            }
        }
    }
    // Forcing the lowest bit makes sums that differ only there equal.
    std::uint64_t Value() const { return m_value | 1; } // never 0, which stands for "nothing drawn"

private:
    void AddBytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= sizeof(std::uint64_t); bytes += sizeof(std::uint64_t), size -= sizeof(std::uint64_t))
        {
            std::uint64_t word;
            // Copying works at any alignment, which reading through a cast pointer would not.
            std::memcpy(&word, bytes, sizeof word);
            Mix(word);
        }
        if (size > 0)
        {
            // Zeroed because the copy fills only the first one to seven bytes. Twelve bytes make
            // one full word and a tail of four.
            std::uint64_t tail = 0;
            std::memcpy(&tail, bytes, size);
            Mix(tail);
        }
    }
    // Multiplying carries every bit of the word upwards; the rotation brings the high bits back down.
    void Mix(std::uint64_t word) { m_value = std::rotl((m_value ^ word) * 0x9e3779b97f4a7c15ull, 29); }

    // Must not be 0: zero words mixed into a zero sum leave it at zero, so leading ones would go
    // unnoticed.
    std::uint64_t m_value = 14695981039346656037ull;
};

void AddMeshes(Sum& sum, Scene& scene)
{
    for (const MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>())
    {
        sum.Add(renderer->Enabled());
        sum.Add(renderer->mesh);
        sum.Add(renderer->mark);
        sum.Add(renderer->meshScale);
        sum.AddMaterial(renderer->material.get());
        sum.AddMaterial(renderer->markMaterial.get());
        sum.Add(renderer->GetNode().WorldMatrix());
        sum.Add(renderer->GetNode().LocalEulerAngles());
    }
}

void AddControl(Sum& sum, const Selectable& control)
{
    sum.Add(control.interactable);
    sum.Add(control.IsPressed());
    if (const auto* toggle = dynamic_cast<const Toggle*>(&control))
    {
        sum.Add(toggle->isOn);
    }
    if (const auto* view = dynamic_cast<const ScrollView*>(&control))
    {
        sum.Add(view->ScrollOffset());
    }
}

void AddElement(Sum& sum, const UiElement& element)
{
    // The address makes a rebuilt element count as a change even where it looks the same.
    sum.Add(static_cast<const void*>(&element));
    sum.Add(element.Enabled());
    sum.Add(element.ScreenRect());
    if (const auto* text = dynamic_cast<const Text*>(&element))
    {
        // The explicit view picks the overload for texts; a string object would match the template
        // and fail its assertion.
        sum.Add(std::string_view(text->text));
        sum.Add(text->fontSize);
        sum.Add(text->color);
        sum.Add(text->align);
        sum.Add(text->bold);
    }
    else if (const auto* image = dynamic_cast<const Image*>(&element))
    {
        // An image without a sprite adds an empty id and a null texture, so losing the sprite
        // shows in the sum.
        sum.Add(image->sprite ? image->sprite->icon : IconId{});
        sum.AddTexture(image->sprite ? image->sprite->texture.get() : nullptr);
        sum.Add(image->color);
        sum.AddMaterial(image->material.get());
        sum.Add(image->shape);
        sum.Add(image->cornerRadius);
        sum.Add(image->borderColor);
        sum.Add(image->borderWidth);
        sum.Add(image->gradientTop);
    }
    else if (const auto* slider = dynamic_cast<const Slider*>(&element))
    {
        sum.Add(slider->NormalizedValue());
        sum.Add(slider->fillColor);
        sum.Add(slider->backColor);
    }
    // A control's pressed or switched-off look reaches the elements drawn on it.
    for (const Node* n = &element.GetNode(); n != nullptr; n = n->Parent())
    {
        if (const auto* control = n->GetComponent<Selectable>())
        {
            AddControl(sum, *control);
            // Only the nearest control counts, as in the renderer.
            break;
        }
    }
}

void AddCamera(Sum& sum, Scene& scene)
{
    if (const Camera* camera = scene.MainCamera())
    {
        sum.Add(camera->backgroundColor);
        sum.Add(camera->ViewMatrix());
        sum.Add(camera->ProjectionMatrix());
    }
}

} // namespace

bool PictureWatch::Changed(Scene& scene, const GameFeel& feel, const Material* highlight)
{
    Sum sum;
    sum.Add(scene.ScreenWidth());
    sum.Add(scene.ScreenHeight());
    sum.Add(static_cast<const void*>(highlight));
    AddCamera(sum, scene);
    AddMeshes(sum, scene);
    for (const UiElement* element : scene.Ui().DrawOrder())
    {
        AddElement(sum, *element);
    }
    // Stored even when no frame follows, so Drawn must come after the Changed call whose picture
    // was drawn, with no other call between.
    m_current = sum.Value();
    // Moving effects ask for a frame whatever the sum says. Before the first Drawn the stored
    // value is 0, which no sum can equal, so the first frame is always drawn.
    return feel.IsMoving() || m_current != m_drawn;
}

} // namespace tessera::app
