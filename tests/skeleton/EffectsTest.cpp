/*
 * Runs skeleton animations and particle systems without a screen and checks their geometry, their
 * completion calls and their removal. The fixture writes small assets into a temporary folder and
 * hangs nodes under a root, run() advances the director in fixed frames, and drawn() visits the
 * tree with a recorder in place of a real renderer. Expected values follow from the asset texts
 * below, so changing a number there changes the tests.
 */
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyList.h"
#include "engine/Renderer.h"
#include "skeleton/SkeletonAnimation.h"
#include "support/QuadsOnly.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

using namespace engine;

namespace {

// A PNG file of one pixel.
constexpr char kPixel[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
                          "\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f"
                          "\x04\x00\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Two regions of the same image, 10 and 40 units wide. The skins choose between them by index:
// small uses 0 and large uses 1.
constexpr const char* kAtlas = "pixel.png\n0 0 10 10\n0 0 40 40\n";
// In slide the first bone moves from x 0 to 100 within a second and draws nothing; its child
// carries the visible part, additive and at half alpha. The rest animation has no bones, only a
// length of half a second.
constexpr const char* kSkeleton = R"({
    "skins": {"small": {"body": 0}, "large": {"body": 1}},
    "animations": {
        "slide": {"duration": 1, "bones": [
            {"parent": -1, "move": [[0, "linear", 0, 0], [1, "linear", 100, 0]]},
            {"parent": 0, "additive": true, "alpha": [[0, "linear", 0.5]], "part": [[0, "body"]]}]},
        "rest": {"duration": 0.5}}})";

// Collects four vertices per quad; corners 0 and 2 lie opposite each other, so their mean is the
// centre of the first quad. Only the last blend mode is kept. The at() calls throw when nothing
// was drawn.
struct Recorder : support::QuadsOnly {
    void drawQuads(const Material& material, std::span<const Vertex> quads) override {
        blend = material.blend;
        vertices.insert(vertices.end(), quads.begin(), quads.end());
    }

    Vec2 centre() const { return (vertices.at(0).position + vertices.at(2).position) / 2; }
    float width() const { return std::abs(vertices.at(0).position.x - vertices.at(2).position.x); }

    Blend blend = Blend::Normal;
    std::vector<Vertex> vertices;
};

class Effects : public testing::Test {
protected:
    Effects() {
        files::setAssetFolder(m_folder.path());
        // The image contains zero bytes, so its length is given explicitly; the 1 taken off is the
        // literal's terminator.
        put("pixel.png", {kPixel, sizeof kPixel - 1});
        put("a.json", kSkeleton);
        put("a.atlas", kAtlas);
        m_pRoot->onEnter();
    }
    // Lets go of the tree and of pending autoreleased objects while the asset folder still exists,
    // because members are destroyed only after this body.
    ~Effects() override {
        m_pRoot->onExit();
        m_pRoot = nullptr;
        drainAutoreleased();
    }

    void put(const std::string& name, std::string_view bytes) { EXPECT_TRUE(files::write(m_folder.path(name), bytes)); }

    SkeletonAnimation* play(const std::string& name, bool loop, const std::string& file = "a.json") {
        auto* node = m_pRoot->addChild(SkeletonAnimation::create(file, "a.atlas"));
        node->setAnimation(name, loop);
        node->setCompleteListener([this] { ++m_nCompleted; });
        return node;
    }

    ParticleSystem* emit(const std::string& file) {
        auto* system = m_pRoot->addChild(ParticleSystem::create(file));
        system->setAutoRemoveOnFinish(true);
        return system;
    }

    static void run(float seconds) {
        // A power of two, so the repeated subtraction is exact: 0.5 seconds are 32 ticks, with no
        // extra frame from rounding.
        constexpr float frame = 1.f / 64;
        for (; seconds > 0; seconds -= frame)
            Director::getInstance()->tick(frame);
    }

    Recorder drawn() {
        Recorder recorder;
        m_pRoot->visit(recorder, {}, {});
        return recorder;
    }

    support::TempFolder m_folder;
    RefPtr<Node> m_pRoot = Node::create();
    int m_nCompleted = 0;
};

TEST_F(Effects, ASkeletonMovesCompletesOnceAndHoldsItsLastPose) {
    SkeletonAnimation* node = play("slide", false);
    run(0.5f);
    // Half of the way to 100. The tolerance of 2 allows one frame, which moves the part by about
    // 1.6.
    EXPECT_NEAR(drawn().centre().x, 50, 2);
    EXPECT_EQ(drawn().width(), 10);
    EXPECT_EQ(drawn().blend, Blend::Additive);
    // Half of 255, rounded up.
    EXPECT_EQ(drawn().vertices[0].color.a, 128);
    EXPECT_EQ(m_nCompleted, 0);

    node->setSkin("large");
    run(3);
    EXPECT_EQ(drawn().centre().x, 100);
    EXPECT_EQ(drawn().width(), 40);
    EXPECT_EQ(m_nCompleted, 1);
}

TEST_F(Effects, QueuedAndLoopingAnimationsCompleteEachRound) {
    play("slide", false)->addAnimation("rest", true);
    // The slide ends at 1 second, and the looping rest completes at 1.5 and 2; its next round
    // would end at 2.5.
    run(2.25f);
    EXPECT_EQ(m_nCompleted, 3);
}

TEST_F(Effects, ASkeletonCompletesWhenHiddenMissingOrDamaged) {
    // The only bone names itself as its parent. The file must be refused and still complete long
    // before its 9 seconds.
    put("cycle.json", R"({"skins": {}, "animations": {"slide": {"duration": 9, "bones": [{"parent": 0}]}}})");
    play("slide", false)->setVisible(false);
    play("unknown", false);
    play("slide", false, "absent.json");
    play("slide", false, "cycle.json");
    run(1.25f);
    EXPECT_EQ(m_nCompleted, 4);
    EXPECT_THAT(drawn().vertices, testing::IsEmpty());
    EXPECT_THAT(files::missingAssets(),
                testing::UnorderedElementsAre("a.json: animation unknown", "absent.json", "cycle.json"));
}

TEST_F(Effects, AListenerMayRestartTheAnimationAndRemoveTheNode) {
    SkeletonAnimation* node = play("rest", false);
    node->setCompleteListener([node] {
        // The listener replaces itself while it runs and then reads its captured node again, so
        // the skeleton must keep the running function alive. The rest ends at 0.5 seconds and the
        // slide at 1.5, so the node is still there at 1.25 and gone at 1.75.
        node->setCompleteListener([node] { node->removeFromParent(); });
        node->setAnimation("slide", false);
    });
    run(1.25f);
    EXPECT_EQ(m_pRoot->getChildrenCount(), 1);
    run(0.5f);
    EXPECT_EQ(m_pRoot->getChildrenCount(), 0);
}

TEST_F(Effects, AFileIsParsedOnlyOnce) {
    SkeletonAnimation::preload("a.json", "a.atlas");
    // Preloading has already read the good file; the one quad drawn below can come only from that
    // copy.
    put("a.json", "damaged");
    play("slide", false);
    EXPECT_EQ(drawn().vertices.size(), 4u);
}

TEST_F(Effects, ParticlesFlyFallAndRemoveTheirSystem) {
    put("burst.plist", plist::serialise({{"maxParticles", "5"}, {"speed", "100"}, {"gravityy", "-400"}}));
    emit("burst.plist");
    emit("absent.plist");
    run(0.5f);
    EXPECT_EQ(m_pRoot->getChildrenCount(), 1);
    EXPECT_EQ(drawn().vertices.size(), 20u);
    // After half a second, 100 * 0.5 gives x 50 and -400 * 0.5 * 0.5 / 2 gives y -50. Five
    // particles make 20 vertices, and the system without a file has already removed itself.
    EXPECT_NEAR(drawn().centre().x, 50, 4);
    EXPECT_NEAR(drawn().centre().y, -50, 7);
    run(0.75f);
    EXPECT_EQ(m_pRoot->getChildrenCount(), 0);
}

TEST_F(Effects, AnEmitterSpreadsItsParticlesOverItsDuration) {
    put("stream.plist", plist::serialise({{"maxParticles", "8"}, {"duration", "0.5"}}));
    emit("stream.plist");
    // Half of the duration releases 4 of the 8 particles, or 16 vertices; later all 8 are out and
    // still alive.
    run(0.25f);
    EXPECT_EQ(drawn().vertices.size(), 16u);
    run(0.5f);
    EXPECT_EQ(drawn().vertices.size(), 32u);
}

} // namespace
