#pragma once

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "util/MoreManager.h"

// A page of twelve other apps. Open it only after MoreManager::isMoreViewOk has said yes.
class MoreScene : public engine::Layer {
public:
    MoreScene();
    // Null when one of the page's images cannot be loaded.
    static engine::Scene* scene();

    // The place of one icon with its frame, in pixels of the screen.
    static engine::Size cellOnScreen();

    bool init() override;
    void onKeyReleased(engine::Key key) override;

private:
    struct Layout;
    static const Layout& layout();
    static engine::Size cell();

    // Each is false when an image is missing.
    bool addBackground();
    bool addIcon(int index);
    bool addInstallMarks(engine::MenuItem* item, bool installed) const;
    bool addButtons();

    engine::Sprite* wordedImage(const char* builtIn, const std::string& downloaded) const;
    engine::MenuItem* addButton(engine::Sprite* image, void (MoreScene::*callback)(engine::MenuItem*),
                                engine::Vec2 anchor, engine::Vec2 position);

    void menuItemsCallback(engine::MenuItem* sender);
    void menuStartCallback(engine::MenuItem* sender);
    void menuMoreCallback(engine::MenuItem* sender);

    // In the order of display; an icon's user data is its index here.
    MoreManager::PageIcons m_arrIconInfo;
    _MoreEtcImgInfo m_decorations;
    bool m_bBuiltInArt = false;
    // What fits the background into the window. Frames and buttons are drawn for it, so they get the same.
    float m_fArtScale = 1;
};
