/*
 * Finds out what a player could see and touch on the running scene, and taps it. `collect` lists
 * nodes in drawing order; texts and images are read from that list forwards, while `topmost`
 * searches it backwards for a button. A button counts when a hit test at some point of it returns
 * that very node, so one covered by a popup is left out. Tapping by name repeats the search frame
 * by frame until the button stops moving.
 */
#include "drive/Driver.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageFile.h"
#include "engine/Label.h"
#include "engine/Menu.h"

#include <algorithm>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace drive {
namespace {

// At 60 frames a second this is 120 frames of looking for a button.
constexpr float kReachSeconds = 2;
// Design pixels a frame.
constexpr float kRestingSpeed = 0.5f;
// Where to try a button, as shares of its width and height.
constexpr float kProbes[] = {0.5f, 0.25f, 0.75f, 0.05f, 0.95f};

enum class Hidden { Skip, Include };

// Children below zero come before their parent, the others after it. With children A at 1, B at -1
// and C and D at 0 the order is B, the node, C, D, A; the stable sort keeps C before D. A hidden
// node takes its whole subtree with it when hidden ones are skipped.
void collect(Node& node, Hidden hidden, std::vector<Node*>& backToFront) {
    if (hidden == Hidden::Skip && !node.isVisible())
        return;
    // Sorted in a copy, so looking at the scene does not change it.
    std::vector<Node*> children(node.getChildren().begin(), node.getChildren().end());
    std::ranges::stable_sort(children, {}, &Node::getLocalZOrder);
    auto child = children.begin();
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child)
        collect(**child, hidden, backToFront);
    backToFront.push_back(&node);
    for (; child != children.end(); ++child)
        collect(**child, hidden, backToFront);
}

std::vector<Node*> subtree(Node* root, Hidden hidden) {
    std::vector<Node*> nodes;
    // There may be no scene to look at; the result is then empty.
    if (root)
        collect(*root, hidden, nodes);
    return nodes;
}

// The part of the node's bounds that lies in the window.
std::optional<Rect> boundsInWindow(const Node& node) {
    const engine::Size size = node.getContentSize();
    const Rect box = node.getNodeToWorldTransform().apply(Rect{0, 0, size.width, size.height});
    const Vec2 low(std::max(box.x, 0.0f), std::max(box.y, 0.0f));
    const Vec2 high(std::min(box.x + box.width, engine::winSize().width),
                    std::min(box.y + box.height, engine::winSize().height));
    // A node with no area, or one that merely touches the window's edge, counts as outside. One
    // that starts at x = -20 and is 100 wide keeps the 80 from x = 0.
    if (high.x <= low.x || high.y <= low.y)
        return std::nullopt;
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

std::string imagePath(const Node* node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

std::string labelText(const Node* node) {
    const auto* label = dynamic_cast<const engine::Label*>(node);
    return label ? label->getString() : "";
}

// What `read` gives for the nodes that can be seen, but for empty results.
std::vector<std::string> readVisible(Node* root, std::string (*read)(const Node*)) {
    std::vector<std::string> found;
    for (const Node* node : subtree(root, Hidden::Skip))
        if (std::string text = read(node); !text.empty() && node->getOpacity() > 0 && boundsInWindow(*node))
            found.push_back(std::move(text));
    return found;
}

bool contains(std::string_view text, std::string_view part) {
    // An empty part is found in any text, which lets a search by user data alone pass an empty
    // image.
    return text.find(part) != std::string_view::npos;
}

bool anyContains(const std::vector<std::string>& texts, std::string_view part) {
    return std::ranges::any_of(texts, [part](const std::string& text) { return contains(text, part); });
}

bool isButton(const Node* node) {
    // A menu item needs a callback as well as being enabled; for the other button class being
    // enabled is enough.
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node))
        return item->hasCallback() && item->isEnabled();
    const auto* button = dynamic_cast<const engine::Button*>(node);
    return button && button->isEnabled();
}

// Call this only for a node that `isButton` accepts: whatever is not a menu item is cast to a
// button unchecked.
std::string normalImageOf(Node* button) {
    const auto* item = dynamic_cast<engine::MenuItem*>(button);
    Node* look = item ? item->getNormalImage() : static_cast<engine::Button*>(button)->getNormalImage();
    if (std::string path = imagePath(look); !path.empty())
        return path;
    // A touch area is known by the picture that it carries.
    const std::vector<std::string> carried = readVisible(button, imagePath);
    return carried.empty() ? "" : carried.front();
}

std::optional<Vec2> pointThatReaches(Node& scene, const Node& button) {
    const std::optional<Rect> box = boundsInWindow(button);
    if (!box)
        return std::nullopt;
    // Tries up to 25 points, the centre first, then along the same height before changing it. For
    // a box at (100, 200) of 80 x 40 the first is (140, 220) and the next (120, 220). The hit test
    // must return the button itself, so a point where something else takes the touch is passed
    // over.
    for (const float shareY : kProbes)
        for (const float shareX : kProbes)
            if (const Vec2 point = Vec2(box->x, box->y) + box->size().at(shareX, shareY);
                engine::InputDispatcher::hitTest(scene, point) == &button)
                return point;
    return std::nullopt;
}

std::optional<Button> topmost(Node* scene, std::string_view image, std::optional<int> userData) {
    // While scenes change there is no button to offer, so callers that wait simply ask again on
    // the next frame.
    if (engine::Director::getInstance()->isChangingScene())
        return std::nullopt;
    const std::vector<Node*> nodes = subtree(scene, Hidden::Skip);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        const int id = (*node)->getUserData();
        // Without a wanted id, `value_or` compares the node's id with itself and lets it pass.
        // `isButton` must stand before `normalImageOf`, which depends on it.
        if (id != userData.value_or(id) || !isButton(*node) || !contains(normalImageOf(*node), image))
            continue;
        // A match that cannot be reached does not end the search; one further back may still be
        // within reach.
        if (const std::optional<Vec2> point = pointThatReaches(*scene, **node))
            return Button{normalImageOf(*node), id, *point, *node};
    }
    return std::nullopt;
}

[[noreturn]] void failToFind(const Driver& driver, std::string_view image, std::optional<int> userData) {
    std::string message = fmt::format("no button \"{}\"{} is within reach; there are:", image,
                                      userData ? fmt::format(" with user data {}", *userData) : "");
    // Lists what could have been tapped instead, as image path and user data joined by '#'.
    for (const Button& button : driver.buttons())
        message += fmt::format(" {}#{}", button.image, button.userData);
    throw std::runtime_error(message);
}

void tapWhenAtRest(Driver& driver, std::string_view image, std::optional<int> userData) {
    std::optional<Button> now;
    const auto rests = [&] {
        // `topmost` looks at the current frame, and `exchange` hands back the previous finding.
        // The first question has no earlier finding and so fails, which means at least one frame
        // passes before the tap. The limit of 0.5 pixels a frame is 30 a second.
        const std::optional<Button> before = std::exchange(now, topmost(driver.scene(), image, userData));
        return before && now && (now->position - before->position).length() < kRestingSpeed;
    };
    // One that never rests is tapped all the same.
    if (!driver.waitUntil(rests, kReachSeconds) && !now)
        failToFind(driver, image, userData);
    driver.tap(now->position);
}

} // namespace

Node* Driver::scene() const {
    return engine::Director::getInstance()->getRunningScene();
}

std::vector<Node*> Driver::nodes() const {
    return subtree(scene(), Hidden::Include);
}

std::vector<Button> Driver::buttons() const {
    std::vector<Button> found;
    if (engine::Director::getInstance()->isChangingScene())
        return found;
    // Uses the same test as `findButton`, so what is listed here can be tapped at the position
    // given.
    for (Node* node : subtree(scene(), Hidden::Skip))
        if (const std::optional<Vec2> point = isButton(node) ? pointThatReaches(*scene(), *node) : std::nullopt)
            found.push_back({normalImageOf(node), node->getUserData(), *point, node});
    return found;
}

std::optional<Button> Driver::findButton(std::string_view image) const {
    return topmost(scene(), image, std::nullopt);
}

std::optional<Button> Driver::findButton(int userData) const {
    return topmost(scene(), {}, userData);
}

std::optional<Button> Driver::findButton(std::string_view image, int userData) const {
    return topmost(scene(), image, userData);
}

void Driver::tapButton(std::string_view image) {
    tapWhenAtRest(*this, image, std::nullopt);
}

void Driver::tapButton(int userData) {
    tapWhenAtRest(*this, {}, userData);
}

void Driver::tapButton(std::string_view image, int userData) {
    tapWhenAtRest(*this, image, userData);
}

std::vector<std::string> Driver::texts() const {
    return readVisible(scene(), labelText);
}

bool Driver::hasText(std::string_view part) const {
    // The part must lie within a single label; words spread over two labels do not match.
    return anyContains(texts(), part);
}

std::vector<std::string> Driver::images() const {
    return readVisible(scene(), imagePath);
}

bool Driver::hasImage(std::string_view part) const {
    return anyContains(images(), part);
}

std::string greyPicture(int width, int height) {
    // Four bytes a pixel, the fourth channel included, each of them 200: a picture of 2 x 3 is
    // encoded from 24 bytes.
    return engine::image::encodePng({width, height, std::vector<std::uint8_t>(4 * width * height, 200)}).value();
}

} // namespace drive
