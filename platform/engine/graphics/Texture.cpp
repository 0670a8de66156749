/*
 * Keeps loaded textures in a cache, by path or by path and box. A miss reads and measures the
 * file, and decodes it at once only for an absolute path or when decoding on load is on; otherwise
 * the bytes wait in the storage. Loading and adopting stamp a texture with the scene count, and
 * each scene change drops unpacked ones whose stamp is old and which nobody else holds.
 */
#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "graphics/TextureStorage.h"

#include <unordered_map>

namespace engine {
namespace {

bool g_bDecodeOnLoad = false;
int g_nSceneChanges = 0;

// A null entry is an asset that could not be loaded.
std::unordered_map<std::string, RefPtr<Texture>>& cache() {
    static std::unordered_map<std::string, RefPtr<Texture>> textures;
    return textures;
}

// A scene is made before the change to it, so the previous scene's textures may date from two changes ago. Forgetting a
// packed texture would free nothing.
bool isWorthForgetting(Texture& texture) {
    const Texture::Storage& storage = texture.storage();
    // Asked for at count 5, a texture stays at count 7, as 5 < 5 is false, and may go at count 8.
    return !storage.placement.packed && storage.lastAskedFor < g_nSceneChanges - 2;
}

// No path holds a zero byte, so a shrunk texture never takes the place of a file's.
std::string boxedKey(const std::string& path, Size box) {
    return path + '\0' + std::to_string(box.width) + 'x' + std::to_string(box.height);
}

// Gives up the cache's reference first. If another holder keeps the texture alive, the weak
// reference still finds it and the handle takes it back.
bool releaseIfLastHolder(RefPtr<Texture>& handle) {
    const WeakRef<Texture> survivor = handle.get();
    handle = nullptr;
    handle = survivor.get();
    return !handle;
}

} // namespace

void setDecodeOnLoad(bool enabled) {
    g_bDecodeOnLoad = enabled;
}

bool Texture::Storage::decode() {
    if (image.pixels.empty() && !file.empty()) {
        // A file that fails is cleared, so later calls return false without trying it again.
        if (std::optional<Image> decoded = box ? image::decode(file, *box) : image::decode(file))
            image = std::move(*decoded);
        else
            file.clear();
    }
    return !image.pixels.empty();
}

Texture::Texture() : m_pStorage(std::make_unique<Storage>()) {}

Texture::~Texture() = default;

Texture* Texture::load(const std::string& path) {
    return load(path, path, std::nullopt);
}

Texture* Texture::load(const std::string& path, Size box) {
    return load(path, boxedKey(path, box), box);
}

Texture* Texture::load(const std::string& path, const std::string& key, std::optional<Size> box) {
    if (const auto cached = cache().find(key); cached != cache().end()) {
        if (cached->second)
            cached->second->storage().lastAskedFor = g_nSceneChanges;
        // A null entry ends here too, so a missing asset is not read again until it is evicted or
        // the cache cleared.
        return cached->second;
    }

    const auto texture = RefPtr<Texture>::adopt(new Texture);
    Storage& storage = texture->storage();
    storage.isAsset = !path.starts_with('/');
    storage.lastAskedFor = g_nSceneChanges;
    storage.file = files::read(path).value_or("");
    storage.box = box;

    // A file from outside is always decoded: its header alone does not prove it whole.
    const bool decodeNow = g_bDecodeOnLoad || !storage.isAsset;
    const std::optional<Size> size = image::measure(storage.file);
    if (!size || (decodeNow && !storage.decode())) {
        files::reportMissing(path);
        // A failed path from outside leaves no entry, so the next load reads the disk again.
        if (storage.isAsset)
            cache()[key] = nullptr;
        return nullptr;
    }
    texture->m_size = box ? image::fitted(*size, *box) : *size;
    texture->m_strPath = path;
    return cache()[key] = texture;
}

Texture* Texture::create(Image image) {
    auto* texture = new Texture;
    texture->m_size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    texture->storage().image = std::move(image);
    return autoreleased(texture);
}

Texture* Texture::adopt(const std::string& path, std::optional<Size> box, std::string file, Image image) {
    const auto texture = RefPtr<Texture>::adopt(new Texture);
    Storage& storage = texture->storage();
    storage.isAsset = !path.starts_with('/');
    storage.lastAskedFor = g_nSceneChanges;
    storage.file = std::move(file);
    storage.box = box;
    texture->m_size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    storage.image = std::move(image);
    texture->m_strPath = path;
    // Replaces any entry under this key; whoever holds the earlier texture keeps that one.
    return cache()[box ? boxedKey(path, *box) : path] = texture;
}

void Texture::evict(const std::string& path) {
    // The zero byte ends the path, so evicting a.png takes its boxed sizes along but not a.png2.
    const std::string shrunk = path + '\0';
    std::erase_if(cache(), [&](const auto& entry) { return entry.first == path || entry.first.starts_with(shrunk); });
}

void Texture::clearCache() {
    cache().clear();
}

void Texture::onSceneChanged() {
    ++g_nSceneChanges;
    for (auto entry = cache().begin(); entry != cache().end();) {
        RefPtr<Texture>& texture = entry->second;
        // The release must come last, as it can empty the entry. An emptied entry is erased at
        // once, since a null left behind would read as a failed load.
        const bool isGone = texture && isWorthForgetting(*texture.get()) && releaseIfLastHolder(texture);
        entry = isGone ? cache().erase(entry) : std::next(entry);
    }
}

} // namespace engine
