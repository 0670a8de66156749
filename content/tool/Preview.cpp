/*
 * Draws the assets of an expanded sheet onto numbered PNG pages for looking over by eye. preview
 * picks assets by path and language and feeds their pictures to one ContactSheet, which fills rows
 * from left to right and writes a page when the next picture does not fit. An image goes in as one
 * picture, while a skeleton is built, parsed back and posed at several moments of an animation.
 * finish has to come last, because it writes the page still being filled.
 */
#include "Assets.h"
#include "Commands.h"
#include "Picture.h"
#include "Sheet.h"

#include <rig/Rig.h>

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr int kPageWidth = 1240, kPageHeight = 980, kGap = 10, kCaptionHeight = 16, kCaptionWidth = 96;
constexpr double kLargestImage = 520, kLargestFrame = 194;
constexpr int kFrames = 6;

class ContactSheet {
public:
    explicit ContactSheet(fs::path stem) : m_stem(std::move(stem)) {}

    void add(const Picture& picture, const std::string& caption, double scale) {
        // A narrow picture still takes 96 pixels, so that its caption has room for 96 / 6 = 16
        // letters.
        const int width = std::max<int>(kCaptionWidth, picture.width() * scale);
        const int height = picture.height() * scale + kCaptionHeight;
        if (m_x + width > kPageWidth) {
            m_x = kGap;
            // m_bottom already includes the gap below the tallest picture so far, so rows of
            // uneven height do not overlap.
            m_y = m_bottom;
        }
        // Tested after the row break, since the new row may be the one that does not fit.
        // finishPage also puts the position back at the top left, so the lines below need no
        // second case.
        if (m_y + height > kPageHeight)
            finishPage();
        m_page.paste(picture, m_x, m_y + kCaptionHeight, scale);
        writeCaption(caption, width);
        m_x += width + kGap;
        m_bottom = std::max(m_bottom, m_y + height + kGap);
    }

    std::vector<fs::path> finish() {
        finishPage();
        return m_written;
    }

private:
    void writeCaption(const std::string& caption, int width) {
        constexpr int letterWidth = 6;
        const size_t room = width / letterWidth;
        cairo_set_source_rgb(m_page.cairo(), 0.65, 0.68, 0.87);
        cairo_set_font_size(m_page.cairo(), 11);
        cairo_move_to(m_page.cairo(), m_x, m_y + kCaptionHeight - 4);
        // A caption that is too long loses its beginning, because the end holds what tells
        // neighbours apart, such as the animation and time.
        cairo_show_text(m_page.cairo(), caption.substr(caption.size() - std::min(room, caption.size())).c_str());
    }

    void finishPage() {
        // The page is cut to the height in use. With nothing added that is just kGap, so finish
        // writes a page even when no asset matched.
        Picture page(kPageWidth, m_bottom);
        cairo_set_source_rgb(page.cairo(), 0x17 / 255., 0x1C / 255., 0x3E / 255.);
        cairo_paint(page.cairo());
        page.paste(m_page, 0, 0);
        m_written.push_back(fmt::format("{}-{}.png", m_stem.string(), m_written.size() + 1));
        writeFile(m_written.back(), page.encode(m_written.back()));
        m_page = Picture(kPageWidth, kPageHeight);
        m_x = m_y = m_bottom = kGap;
    }

    fs::path m_stem;
    Picture m_page{kPageWidth, kPageHeight};
    int m_x = kGap, m_y = kGap, m_bottom = kGap;
    std::vector<fs::path> m_written;
};

Picture tintedPart(const Picture& atlas, const rig::BonePose& bone) {
    Picture part(bone.region->width, bone.region->height);
    // The negative offset brings the region's top left corner to the origin, and the size of the
    // part crops away the rest of the atlas.
    part.paste(atlas, -bone.region->x, -bone.region->y);
    // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards so
    // that it does not draw from stale data.
    cairo_surface_flush(part.surface());
    unsigned char* pixel = cairo_image_surface_get_data(part.surface());
    // The bytes run in the opposite order to the colour, so byte 0 takes color[2] and byte 2 takes
    // color[0]. The fourth byte is left alone, as drawPose applies color[3] while painting.
    for (int i = 0; i < part.width() * part.height(); ++i, pixel += 4)
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] *= bone.color[2 - channel];
    cairo_surface_mark_dirty(part.surface());
    return part;
}

using Pose = std::vector<rig::BonePose>;

// Half the width and height of the box around the origin that holds every pose.
std::pair<double, double> reach(const std::vector<Pose>& poses) {
    // Starting from 8 keeps the box from being empty when no bone has a region, so the scale never
    // divides by zero.
    float x = 8, y = 8;
    for (const Pose& pose : poses) {
        for (const auto& [m, color, region, additive] : pose) {
            if (!region)
                continue;
            // Parts are centred on their bone, hence the halves. An unrotated region 40 wide at tx
            // 30 reaches 30 + 40 / 2 = 50.
            x = std::max(x, std::abs(m.tx) + (std::abs(m.a) * region->width + std::abs(m.c) * region->height) / 2);
            y = std::max(y, std::abs(m.ty) + (std::abs(m.b) * region->width + std::abs(m.d) * region->height) / 2);
        }
    }
    return {x, y};
}

void drawPose(const Pose& pose, const Picture& atlas, const Picture& frame, double scale) {
    cairo_t* cairo = frame.cairo();
    cairo_set_source_rgb(cairo, 0x0B / 255., 0x0E / 255., 0x20 / 255.);
    cairo_paint(cairo);
    for (const rig::BonePose& bone : pose) {
        const rig::Matrix& m = bone.matrix;
        // A matrix that cannot be inverted, as with a scale of zero, would put the cairo context
        // into an error state and stop the later bones from being drawn.
        if (!bone.region || std::abs(m.a * m.d - m.b * m.c) < 1e-4)
            continue;
        // The rig's y axis points up and cairo's points down. Flipping y on both sides of the
        // matrix negates b, c and ty, while a, d and tx stay.
        const cairo_matrix_t flipped{m.a, -m.b, -m.c, m.d, m.tx, -m.ty};
        const Picture part = tintedPart(atlas, bone);
        cairo_save(cairo);
        cairo_translate(cairo, frame.width() / 2.0, frame.height() / 2.0);
        cairo_scale(cairo, scale, scale);
        cairo_transform(cairo, &flipped);
        cairo_set_operator(cairo, bone.additive ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(cairo, part.surface(), -part.width() / 2.0, -part.height() / 2.0);
        cairo_paint_with_alpha(cairo, bone.color[3]);
        cairo_restore(cairo);
    }
}

// A name without a language ending belongs to no language and gives false, so it is shown for
// whichever one is chosen.
bool isInOtherLanguage(const std::string& name, size_t language) {
    const auto has = [&](const Language& other) { return name.ends_with(fmt::format("_{}", other.animationCode)); };
    return !has(kLanguages[language]) && std::ranges::any_of(kLanguages, has);
}

void addSkeleton(ContactSheet& sheet, pugi::xml_node skeleton, size_t language) {
    const Files files = makeAsset(skeleton);
    const rig::Rig rig = rig::parse(files[0].bytes, files[1].bytes).value();
    const Picture atlas = Picture::fromWebp(files[2].bytes);
    std::string skin;
    for (const auto& [name, parts] : rig.skins)
        if (name.ends_with(fmt::format("_{}", kLanguages[language].animationCode)))
            skin = name;
    for (const auto& [name, animation] : rig.animations) {
        if (isInOtherLanguage(name, language))
            continue;
        std::vector<Pose> poses(kFrames);
        // Samples the middle of six equal spans: an animation of 3 seconds is shown at 0.25, 0.75
        // and so on up to 2.75.
        const auto timeOf = [length = animation.duration](int frame) { return length * (frame + 0.5f) / kFrames; };
        for (int i = 0; i < kFrames; ++i)
            rig::pose(rig, animation, skin, timeOf(i), poses[i]);
        const auto [x, y] = reach(poses);
        // One scale serves the whole animation, so its frames are equal in size and movement stays
        // comparable. A reach of 200 gives 97 / 200 = 0.485 and a frame 194 wide; six of those
        // with gaps fit in one row.
        const double scale = std::min(1.0, kLargestFrame / 2 / std::max(x, y));
        for (int i = 0; i < kFrames; ++i) {
            const Picture frame(std::ceil(2 * x * scale), std::ceil(2 * y * scale));
            drawPose(poses[i], atlas, frame, scale);
            sheet.add(frame, fmt::format("{} {} {:.2f}s", files[0].path, name, timeOf(i)), 1);
        }
    }
}

} // namespace

std::vector<fs::path> preview(const pugi::xml_document& assets, const std::string& filter, size_t language,
                              const fs::path& stem) {
    ContactSheet sheet(stem);
    for (const pugi::xml_node asset : assets.children()) {
        const std::string path = required(asset, "path");
        // An asset without `lang` takes the chosen language as its fallback and so passes.
        if (path.find(filter) == path.npos || asset.attribute("lang").as_uint(language) != language)
            continue;
        if (asset.name() == std::string_view("skeleton")) {
            addSkeleton(sheet, asset, language);
        } else if (asset.name() == std::string_view("image")) {
            const Picture picture = Picture::draw(asset);
            // Large images shrink to 520 on their longer side, 1040 giving 0.5, and small ones are
            // not enlarged.
            const double scale = std::min(1.0, kLargestImage / std::max(picture.width(), picture.height()));
            sheet.add(picture, fs::path(path).replace_extension().string(), scale);
        }
    }
    return sheet.finish();
}

} // namespace content
