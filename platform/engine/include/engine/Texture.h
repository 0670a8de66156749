#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <optional>
#include <string>

namespace engine {

// Premultiplied RGBA, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A picture that can be drawn. It needs no GL until it is drawn, and the renderer decides where it then lives.
class Texture : public Ref {
public:
    // The cached texture of a WebP or PNG file. Null when the file is missing or damaged, which is reported once; the
    // disk is not asked again for such an asset. What a scene loads while it is made stays cached while it runs.
    static Texture* load(const std::string& path);
    // The same, shrunk to fit in the box if it is larger; cached apart from the whole one.
    static Texture* load(const std::string& path, Size box);
    // Not cached.
    static Texture* create(Image image);
    // Caches a file decoded elsewhere, off the engine thread, as `load` would give it, with or without the box; the
    // file's bytes come along for a later renderer. Keep a reference for as long as a scene may ask for it.
    static Texture* adopt(const std::string& path, std::optional<Size> box, std::string file, Image image);
    // Forgets one file, which has changed on disk; or all of them.
    static void evict(const std::string& path);
    static void clearCache();
    // For the director. Forgets what nobody holds and neither the new scene nor the one before it has asked for.
    static void onSceneChanged();

    // Pixels.
    Size getSize() const { return m_size; }
    // Empty for a texture made from an Image.
    const std::string& getPath() const { return m_strPath; }

    // What only the renderer knows about it.
    struct Storage;
    Storage& storage() { return *m_pStorage; }

private:
    Texture();
    static Texture* load(const std::string& path, const std::string& key, std::optional<Size> box);
    ~Texture() override;

    Size m_size;
    std::string m_strPath;
    std::unique_ptr<Storage> m_pStorage;
};

} // namespace engine
