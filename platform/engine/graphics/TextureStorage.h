#pragma once

#include "engine/Texture.h"

#include <optional>

namespace engine {

class GlTexture;

// Where a renderer has put a texture's pixels.
struct Placement {
    std::shared_ptr<GlTexture> sheet;
    // The texture's part of the sheet, in shares of the sheet.
    Rect area{0, 0, 1, 1};
    // The sheet is shared, and never frees its parts.
    bool packed = false;
    bool opaque = false;
    // A part of the texture, in its own shares, where whatever filtering reads is opaque; empty when none was found.
    Rect opaqueCore{};
};

struct Texture::Storage {
    // A loaded file stays in memory undecoded, so that any later renderer can have it without the disk.
    std::string file;
    // Of a file: only from decoding until a renderer has taken it.
    Image image;
    // Decoded smaller than the file when set.
    std::optional<Size> box;
    // Assets are few and never change, so the small ones may be packed.
    bool isAsset = false;
    // The number of scene changes at the time when it was last asked for.
    int lastAskedFor = 0;
    Placement placement;

    // Leaves the pixels in `image`. False when there are none: the file is damaged, or the image empty.
    bool decode();
};

// While a renderer exists, files are decoded as they are loaded, so that preloading keeps that work out of play.
void setDecodeOnLoad(bool enabled);

} // namespace engine
