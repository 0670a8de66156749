#pragma once

#include "engine/Texture.h"

namespace engine {

class GlTexture;

// Where a renderer has put a texture's pixels.
struct Placement {
    std::shared_ptr<GlTexture> sheet;
    // The texture's part of the sheet, in shares of the sheet.
    Rect area{0, 0, 1, 1};
    bool opaque = false;
};

struct Texture::Storage {
    // A loaded file stays in memory undecoded, so that any later renderer can have it without the disk.
    std::string file;
    // Of a file: only from decoding until a renderer has taken it.
    Image image;
    // Assets live as long as the game, so they may share a sheet that never frees its parts.
    bool isAsset = false;
    Placement placement;

    // Leaves the pixels in `image`. False when there are none: the file is damaged, or the image empty.
    bool decode();
};

// While a renderer exists, files are decoded as they are loaded, so that preloading keeps that work out of play.
void setDecodeOnLoad(bool enabled);

} // namespace engine
