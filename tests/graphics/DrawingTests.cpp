/*
 * Draws small scenes into an offscreen window and checks single pixels, whole pictures and the
 * number of draw calls. The fixture gives each test an empty scene and a temporary asset folder. A
 * test writes pictures there, places sprites by file name, calls draw() to capture the window and
 * reads the result with at(). The tests on repeated frames use present() instead, which tells
 * whether a frame had to be drawn at all. The director and the texture cache are shared by the
 * whole process, so the fixture resets both after each test.
 */
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Window.h"
#include "support/TempFolder.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <webp/encode.h>

using namespace engine;
using testing::Contains;

namespace {

using Rgb = std::array<int, 3>;

constexpr Rgb kBlackPixel{0, 0, 0};
constexpr Rgb kRedPixel{255, 0, 0};
constexpr Rgb kGreenPixel{0, 255, 0};
constexpr Rgb kBluePixel{0, 0, 255};
constexpr Color4 kOpaqueRed{255, 0, 0, 255};
constexpr Color4 kOpaqueGreen{0, 255, 0, 255};
constexpr Color4 kOpaqueBlue{0, 0, 255, 255};

// Allows each channel to be off by 2, for colours that come out of blending, filtering or a shader
// and may be rounded either way.
MATCHER_P(IsAbout, expected, "") {
    return std::ranges::equal(arg, expected, [](int a, int b) { return std::abs(a - b) <= 2; });
}

// Its upper half has the first colour.
Image twoTone(int side, Color4 upper, Color4 lower) {
    Image image{side, side};
    for (int pixel = 0; pixel < side * side; ++pixel) {
        // Pixels are stored row by row from the top. For a side of 16, the first 128 pixels are
        // rows 0 to 7, the upper half.
        const Color4 color = pixel < side * side / 2 ? upper : lower;
        image.pixels.insert(image.pixels.end(), {color.r, color.g, color.b, color.a});
    }
    return image;
}

// Lossless, so that the exact colour checks hold for WebP as they do for PNG. The encoder
// allocates the output, which is copied into the string and must then be given back with WebPFree.
std::string losslessWebp(const Image& image) {
    std::uint8_t* file = nullptr;
    const std::size_t length =
        WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height, 4 * image.width, &file);
    std::string bytes(reinterpret_cast<const char*>(file), length);
    WebPFree(file);
    return bytes;
}

// Clips its children, and itself, to a rectangle. The push and the pop must stay paired around the
// visit, or the clip would reach the nodes drawn after this one.
class Clipper : public Node {
public:
    void visit(Renderer& renderer, const Transform& parentToWorld, Color4 inherited) override {
        renderer.pushClipRect(clip);
        Node::visit(renderer, parentToWorld, inherited);
        renderer.popClipRect();
    }
    Rect clip;
};

class Drawing : public testing::Test {
protected:
    Drawing() {
        // The folder is set before a test creates any sprite, because sprites are named relative
        // to it. The tick of zero length follows the scene change, so that the scene is in place
        // without time having passed.
        files::setAssetFolder(m_assets.path());
        Director::getInstance()->replaceScene(m_pScene);
        Director::getInstance()->tick(0);
    }
    ~Drawing() override {
        // This runs before the members are destroyed, so the window is still there when the scene
        // and the textures go. Several tests write a different run's red.png under the same name,
        // which a texture left in the cache could stand in for.
        Director::getInstance()->reset();
        Texture::clearCache();
    }

    // Returns the name it was given, so that a picture can be written and placed in one
    // expression.
    std::string asset(const std::string& name, const Image& image) {
        support::writeFile(m_assets.path(name), *image::encodePng(image));
        return name;
    }
    std::string solid(const std::string& name, Color4 color) { return asset(name, twoTone(16, color, color)); }

    Sprite* place(const std::string& path, Vec2 at, float scale = 1) {
        Sprite* sprite = m_pScene->addChild(Sprite::create(path));
        sprite->setPosition(at);
        sprite->setScale(scale);
        return sprite;
    }

    void draw(Size pixels = {720, 1280}) {
        // The window is opened by the first call, and a size passed later has no effect while it
        // exists. A test that resets the window gets a new one here.
        if (!m_pWindow)
            m_pWindow = Window::openOffscreen(pixels);
        m_picture = m_pWindow->capture();
    }
    // With y up.
    Rgb at(int x, int y) const {
        // The picture is stored from the top row down. In one 1280 high, y = 0 is row 1279 and y =
        // 107 is row 1172. A point past the end of the data throws instead of reading beyond it.
        const auto* pixel = &m_picture.pixels.at(std::size_t{4} * ((m_picture.height - 1 - y) * m_picture.width + x));
        return {pixel[0], pixel[1], pixel[2]};
    }

    support::TempFolder m_assets;
    Scene* m_pScene = Scene::create();
    std::unique_ptr<Window> m_pWindow;
    Image m_picture;
};

TEST_F(Drawing, SpritesStandUprightWithTheirTintOpacityAndBlend) {
    m_pScene->addChild(LayerColor::create(kOpaqueBlue));
    place(asset("flag.png", twoTone(16, kOpaqueRed, kOpaqueGreen)), {100, 100});
    // A default colour is opaque white, so the tint alone decides what is seen.
    const std::string white = solid("white.png", {});
    place(white, {200, 100})->setColor({255, 255, 0});
    place(solid("red.png", kOpaqueRed), {300, 100})->setOpacity(128);
    place("red.png", {400, 100})->setBlend(Blend::Additive);
    draw();

    // A picture of 16 centred on 100 covers 92 to 107. The two corners show that it is neither
    // flipped nor shifted, and 108 is the first pixel of the backdrop.
    EXPECT_EQ(at(92, 107), kRedPixel);
    EXPECT_EQ(at(107, 92), kGreenPixel);
    EXPECT_EQ(at(108, 100), kBluePixel);
    EXPECT_EQ(at(200, 100), (Rgb{255, 255, 0}));
    // Half opaque red over blue keeps about half of each, while the additive sprite adds its red
    // to the full blue.
    EXPECT_THAT(at(300, 100), IsAbout(Rgb{128, 0, 127}));
    EXPECT_EQ(at(400, 100), (Rgb{255, 0, 255}));
}

TEST_F(Drawing, ALargePictureLoadsShrunkIntoABox) {
    const Image flag = twoTone(64, kOpaqueRed, kOpaqueGreen);
    support::writeFile(m_assets.path("flag.png"), *image::encodePng(flag));
    support::writeFile(m_assets.path("flag.webp"), losslessWebp(flag));
    const std::array names{"flag.png", "flag.webp"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = m_assets.path(names[i]);
        // A box larger than the picture leaves it at 64 by 64. The box of 16 by 8 shrinks it by
        // its tighter side, 8 / 64, and so keeps the shape: 8 by 8.
        EXPECT_EQ(Texture::load(path, {100, 100})->getSize(), Size(64, 64)) << names[i];
        Texture* shrunk = Texture::load(path, {16, 8});
        ASSERT_TRUE(shrunk) << names[i];
        EXPECT_EQ(shrunk->getSize(), Size(8, 8)) << names[i];
        Sprite* sprite = m_pScene->addChild(Sprite::createWithTexture(shrunk));
        sprite->setPosition({100.0f + 100 * i, 100});
        // Four times 8 is 32 on the screen, so the sprite reaches 16 from its centre. The check at
        // 20 lies outside it.
        sprite->setScale(4);
    }
    draw();
    for (int x : {100, 200}) {
        EXPECT_EQ(at(x, 110), kRedPixel) << x;
        EXPECT_EQ(at(x, 90), kGreenPixel) << x;
        EXPECT_EQ(at(x + 20, 100), kBlackPixel) << x;
    }
}

TEST_F(Drawing, SmallImagesShareADrawCallWithoutBleedingIntoEachOther) {
    // Each sprite has a file of its own and the blend changes with each one. A single draw call is
    // therefore possible only if neither a new picture nor a new blend ends the batch.
    for (int index = 0; index < 200; ++index)
        place(solid(fmt::format("{}.png", index), kOpaqueRed), {10, 10})->setBlend(Blend(index % 2));
    place(solid("green.png", kOpaqueGreen), {360, 640}, 10);
    place(solid("last.png", kOpaqueRed), {10, 10});
    draw();

    EXPECT_EQ(m_pWindow->drawCalls(), 1);
    // The green square is 16 * 10 = 160 wide and covers x 280 to 439 and y 560 to 719. Its corner
    // pixels are where a red neighbour would show if sampling went past the edge of the image.
    for (const int x : {280, 439})
        for (const int y : {560, 719})
            EXPECT_THAT(at(x, y), IsAbout(kGreenPixel));
}

TEST_F(Drawing, ImagesThatNoRecentSceneUsesAreForgotten) {
    const auto changeScene = [] {
        Director::getInstance()->replaceScene(Scene::create());
        Director::getInstance()->tick(0);
    };
    // With the file gone, a later load can succeed only from memory.
    const auto loadAndDeleteFile = [this](const char* name) {
        Texture* texture = Texture::load(asset(name, twoTone(200, kOpaqueRed, kOpaqueRed)));
        files::remove(m_assets.path(name));
        return texture;
    };
    const RefPtr<Texture> held = loadAndDeleteFile("held.png");
    loadAndDeleteFile("preloaded.png");
    loadAndDeleteFile("unused.png");

    changeScene();
    // This load counts as a use by the second scene. Two changes later, the picture was last used
    // two scenes ago and is kept, while unused.png was last used three scenes ago and is dropped.
    // held.png is as old as that, but the reference keeps it.
    EXPECT_TRUE(Texture::load("preloaded.png"));
    changeScene();
    changeScene();
    EXPECT_TRUE(Texture::load("held.png"));
    EXPECT_TRUE(Texture::load("preloaded.png"));
    EXPECT_FALSE(Texture::load("unused.png"));
}

TEST_F(Drawing, TheBackdropShowsAllRoundAnOpaquePanel) {
    // Scaled to 1400, the backdrop reaches beyond the frame on all sides, and its colours meet at
    // y = 640.
    place(asset("backdrop.png", twoTone(200, kOpaqueRed, kOpaqueGreen)), {360, 640}, 7);
    place(solid("between.png", kOpaqueBlue), {50, 50});
    place(asset("panel.png", twoTone(200, kOpaqueBlue, kOpaqueBlue)), {360, 640}, 2);
    draw();

    // The panel covers x 160 to 559 and y 440 to 839. These points touch it from outside on each
    // side, so a gap or an overlap of one pixel would show. The blue points below are its own
    // corners and the small sprite drawn between the two.
    for (const auto& [x, y] : {std::pair{0, 1279}, {360, 840}, {159, 700}, {560, 700}})
        EXPECT_EQ(at(x, y), kRedPixel) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{719, 0}, {360, 439}, {159, 600}, {560, 600}})
        EXPECT_EQ(at(x, y), kGreenPixel) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{160, 440}, {559, 839}, {50, 50}})
        EXPECT_EQ(at(x, y), kBluePixel) << x << ", " << y;
}

TEST_F(Drawing, OnlyAnOpaqueCoverHidesWhatLiesBeneathIt) {
    place(solid("red.png", kOpaqueRed), {100, 100});
    LayerColor* cover = m_pScene->addChild(LayerColor::create({0, 0, 255, 128}));
    draw();
    EXPECT_THAT(at(100, 100), IsAbout(Rgb{127, 0, 128}));

    cover->setOpacity(255);
    draw();
    EXPECT_EQ(at(100, 100), kBluePixel);
    // A cover of one colour is painted by clearing the frame.
    EXPECT_EQ(m_pWindow->drawCalls(), 0);

    // Moved by 101, the cover leaves the columns 0 to 100 free. It is still opaque but no longer
    // hides the whole frame, so the sprite must be drawn again.
    cover->setPositionX(101);
    draw();
    EXPECT_EQ(at(100, 100), kRedPixel);
}

TEST_F(Drawing, ClipsNestAndFollowTheScaleOfALetterboxedWindow) {
    m_pScene->addChild(LayerColor::create(kOpaqueBlue));
    auto* outer = m_pScene->addChild(create<Clipper>());
    outer->clip = {100, 100, 200, 200};
    auto* inner = outer->addChild(create<Clipper>());
    inner->clip = {200, 0, 500, 1000};
    inner->addChild(LayerColor::create(kOpaqueRed));
    place(solid("green.png", kOpaqueGreen), {600, 1000});
    draw({1000, 640});

    // The design of 720 by 1280 fits a height of 640 at half size. In pixels the outer clip is x
    // 50 to 150 and y 50 to 150, the inner one x 100 to 350 and y 0 to 500. Red may show only
    // where they overlap, from (100, 50) to (149, 149), which is what the next checks walk around.
    ASSERT_EQ(m_pWindow->frameSize(), (Size{360, 640}));
    EXPECT_EQ(at(100, 50), kRedPixel);
    EXPECT_EQ(at(149, 149), kRedPixel);
    EXPECT_EQ(at(99, 100), kBluePixel);
    EXPECT_EQ(at(150, 100), kBluePixel);
    EXPECT_EQ(at(120, 150), kBluePixel);
    EXPECT_EQ(at(300, 500), kGreenPixel);
}

TEST_F(Drawing, EachMaskShowsOnlyItsOwnChildrenWhereItIsOpaqueEnough) {
    const auto addMasked = [&](Vec2 where, Color4 color) {
        // The upper half is opaque, and the lower half has an alpha of 50 / 255, about 0.2, which
        // is under the threshold of 0.5 and so masks everything out.
        Sprite* stencil = Sprite::createWithTexture(Texture::create(twoTone(16, {}, {50, 50, 50, 50})));
        stencil->setPosition(where);
        ClippingNode* clipper = m_pScene->addChild(ClippingNode::create(stencil));
        clipper->setAlphaThreshold(0.5f);
        clipper->addChild(LayerColor::create(color));
    };
    addMasked({100, 100}, kOpaqueRed);
    // More masks than the stencil has values.
    for (int count = 0; count < 300; ++count)
        addMasked({200, 100}, kOpaqueGreen);
    draw();

    // The children fill the whole frame, so colour outside a mask's upper half would mean a leak.
    // The first mask must also stay red after the 300 later ones, which would paint it green if
    // their stencil values were mixed up with its own.
    EXPECT_EQ(at(100, 104), kRedPixel);
    EXPECT_EQ(at(100, 96), kBlackPixel);
    EXPECT_EQ(at(200, 104), kGreenPixel);
    EXPECT_EQ(at(300, 104), kBlackPixel);
}

TEST_F(Drawing, TheGreyShaderTakesTheColourOutAndABrokenOneChangesNothing) {
    const std::string vertex = KORVANE_CONTENT_FILES "/raw/vertex.vsh";
    support::writeFile(m_assets.path("broken.fsh"), "not a shader");
    place(solid("red.png", kOpaqueRed), {100, 100})
        ->setShader(Shader::load(vertex, KORVANE_CONTENT_FILES "/raw/gray.fsh"));
    place("red.png", {200, 100})->setShader(Shader::load(vertex, "broken.fsh"));
    draw();

    // Full red becomes the same grey in all channels, 0.299 * 255, about 76.
    EXPECT_THAT(at(100, 100), IsAbout(Rgb{76, 76, 76}));
    EXPECT_EQ(at(200, 100), kRedPixel);
    // A fragment file that cannot be read gives no shader at all.
    EXPECT_EQ(Shader::load(vertex, "absent.fsh"), nullptr);
}

TEST_F(Drawing, TexturesOutliveTheirWindowAndTheirFile) {
    place(solid("red.png", kOpaqueRed), {100, 100});
    ASSERT_TRUE(files::remove(m_assets.path("red.png")));
    draw();
    // Closing the window takes its graphics context along. The next draw opens another, and with
    // the file removed the picture can come only from what the texture still holds in memory.
    m_pWindow.reset();
    draw();
    EXPECT_EQ(at(100, 100), kRedPixel);
}

TEST_F(Drawing, DamagedImagesAreReportedAndDrawNothing) {
    const std::string whole = *image::encodePng(twoTone(64, kOpaqueRed, kOpaqueGreen));
    // Half of a real PNG has a proper header but not all of its pixels.
    support::writeFile(m_assets.path("cut.png"), whole.substr(0, whole.size() / 2));
    support::writeFile(m_assets.path("noise.webp"), "RIFF....WEBPVP8 nothing more");
    // This one is a whole and valid PNG, refused for its width of 5000.
    const std::string tooWide = asset("wide.png", {5000, 1, std::vector<std::uint8_t>(5000 * 4)});

    EXPECT_EQ(Texture::load(m_assets.path("cut.png")), nullptr);
    for (const char* name : {"cut.png", "noise.webp", tooWide.c_str(), "absent.webp"}) {
        // place() uses the sprite at once, so Sprite::create must return one even when its picture
        // cannot be loaded.
        place(name, {100, 100});
        draw();
        EXPECT_EQ(at(100, 110), kBlackPixel);
        EXPECT_THAT(files::missingAssets(), Contains(name));
    }
}

TEST_F(Drawing, ALabelIsDrawnInItsColourWithinItsSize) {
    // The block character fills its whole cell, so the centre is sure to be covered. The second
    // check lies two pixels past half the width.
    TextLabel* label = m_pScene->addChild(TextLabel::create("█", "Arial", 60));
    label->setPosition({100, 100});
    label->setColor(kRed);
    draw();
    EXPECT_EQ(at(100, 100), kRedPixel);
    EXPECT_EQ(at(102 + static_cast<int>(label->getContentSize().width / 2), 100), kBlackPixel);
}

} // namespace

TEST_F(Drawing, AFrameIsDrawnAndShownOnlyWhenItDiffersFromTheShownOne) {
    m_pWindow = Window::openOffscreen({720, 1280});
    Sprite* sprite = place(solid("red.png", kOpaqueRed), {100, 100});
    TextLabel* label = m_pScene->addChild(TextLabel::create("1", "Arial", 40));
    label->setPosition({300, 300});
    Sprite* picture = m_pScene->addChild(Sprite::createWithTexture(Texture::create(twoTone(32, kOpaqueRed, {}))));
    picture->setPosition({500, 500});
    // The first frame has nothing to be compared with and is drawn; the second is equal to it and
    // is not.
    EXPECT_TRUE(m_pWindow->present());
    EXPECT_FALSE(m_pWindow->present());

    const std::pair<const char*, std::function<void()>> kChanges[] = {
        {"moved",
         [&] {
             sprite->setPosition({101, 100});
         }},
        {"faded", [&] { sprite->setOpacity(200); }},
        {"tinted",
         [&] {
             sprite->setColor({255, 255, 0});
         }},
        {"new text", [&] { label->setString("2"); }},
        // Its old texture is let go, and the new one might be given its place in memory.
        {"another picture of the same size",
         [&] { picture->setTexture(Texture::create(twoTone(32, kOpaqueGreen, {}))); }},
        {"hidden", [&] { sprite->setVisible(false); }},
    };
    for (const auto& [change, make] : kChanges) {
        make();
        // Each change must cause exactly one new frame. The second call also fails if a change
        // keeps being seen after it has been shown.
        EXPECT_TRUE(m_pWindow->present()) << change;
        EXPECT_FALSE(m_pWindow->present()) << change;
    }
    draw();
    // The capture shows the state after all the changes together: the replaced picture is green in
    // its upper half, and the first sprite is hidden.
    EXPECT_EQ(at(500, 505), kGreenPixel);
    EXPECT_EQ(at(100, 100), kBlackPixel);
}

TEST_F(Drawing, AFrameDrawnOnlyWhereItChangedLooksAsOneDrawnWhole) {
    m_pScene->addChild(LayerColor::create({30, 40, 50, 255}));
    Sprite* mover = place(solid("red.png", kOpaqueRed), {100, 100}, 3);
    Sprite* fader = place(solid("green.png", kOpaqueGreen), {300, 300}, 4);
    // Its lower half is translucent and it overlaps the fading sprite. When that one changes, both
    // have to be drawn again in the right order.
    Sprite* over = place(asset("flag.png", twoTone(16, kOpaqueBlue, {200, 0, 200, 120})), {320, 320}, 4);
    auto* clipper = m_pScene->addChild(create<Clipper>());
    clipper->clip = {200, 600, 100, 100};
    Sprite* clipped = clipper->addChild(Sprite::create("red.png"));
    clipped->setScale(3);
    Sprite* stencil = Sprite::createWithTexture(Texture::create(twoTone(16, {}, {50, 50, 50, 50})));
    stencil->setScale(4);
    ClippingNode* masked = m_pScene->addChild(ClippingNode::create(stencil));
    masked->setAlphaThreshold(0.5f);
    masked->setPosition({500, 800});
    Sprite* inMask = masked->addChild(Sprite::create("green.png"));
    inMask->setScale(2);
    TextLabel* label = m_pScene->addChild(TextLabel::create("0", "Arial", 40));
    label->setPosition({600, 200});

    // Each step sets all that it changes, so that the steps can be taken again in the same order.
    constexpr int kSteps = 8;
    const auto pose = [&](int step) {
        // Away from where it was, the last step back again.
        mover->setPosition(step == 3 ? Vec2{600, 1100} : Vec2{100.0f + 7.5f * step, 100});
        // The opacity falls to 15 at step 4. From step 5 on it would be negative, 255 - 300 = -45,
        // and wrap round in a byte to 211, so it is held at 0.
        fader->setOpacity(static_cast<std::uint8_t>(std::max(0, 255 - 60 * step)));
        over->setRotation(10.0f * step);
        // The sprite is 48 wide. It starts across the left edge of the clip at 200, passes
        // through, and is wholly beyond the right edge at 300 by the last step.
        clipped->setPosition({190.0f + 20 * step, 650});
        // The mask and what it shows move by different amounts, so the visible part changes in
        // shape as well as in place.
        stencil->setPosition({5.0f * step, 0});
        inMask->setPosition({0, 3.0f * step});
        label->setString(std::to_string(step % 3));
        label->setVisible(step != 5);
    };
    m_pWindow = Window::openOffscreen({720, 1280});
    std::vector<Image> shown;
    for (int step = 0; step < kSteps; ++step) {
        pose(step);
        ASSERT_TRUE(m_pWindow->present());
        // Only the first frame may be drawn whole; otherwise the comparison below would not test
        // drawing in parts.
        EXPECT_EQ(m_pWindow->drewWhole(), step == 0) << step;
        std::optional<Image> picture = m_pWindow->shown();
        ASSERT_TRUE(picture) << step;
        shown.push_back(std::move(*picture));
    }
    for (int step = 0; step < kSteps; ++step) {
        // The whole captures come after all the presents, so none falls between two frames drawn
        // in parts. The pixels must be equal without any tolerance.
        pose(step);
        EXPECT_TRUE(m_pWindow->capture().pixels == shown[step].pixels) << step;
    }
}
