#pragma once

#include "Support.h"

#include <cairo.h>
#include <pugixml.hpp>

#include <memory>

namespace content {

// Pixels with premultiplied alpha, transparent at first.
class Picture {
public:
    Picture(int width, int height);

    // Draws the children of an element that has a `width` and a `height`.
    static Picture draw(pugi::xml_node canvas);
    static Picture fromWebp(std::string_view bytes);

    int width() const { return cairo_image_surface_get_width(surface()); }
    int height() const { return cairo_image_surface_get_height(surface()); }
    cairo_t* cairo() const { return m_cairo.get(); }
    cairo_surface_t* surface() const { return cairo_get_target(cairo()); }

    void paste(const Picture& other, double x, double y, double scale = 1);

    // Lossless PNG or WebP, by the path's extension. An opaque picture gets no alpha channel.
    std::string encode(const fs::path& path) const;

private:
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> m_cairo;
};

struct Atlas {
    Picture picture;
    std::vector<cairo_rectangle_int_t> places; // In the order of the pictures given.
};

Atlas pack(const std::vector<Picture>& pictures);

} // namespace content
