/*
 * Lays a still dot under a twin that swells to 2.5 times its size while fading, snaps back and
 * rests half a second.
 */
#include "ui/RedDot.h"

using namespace engine;

void ui::addRedDot(Node* button, const Place& place) {
    const std::string image = "220112_quest/quest_spot.webp";
    addSprite(button, image, place)->setOpacity(200);
    addSprite(button, image, place)
        ->runAction(act::forever(act::sequence(act::together(act::scaleTo(1, 2.5f), act::fadeOut(1)),
                                               act::together(act::scaleTo(0, 1), act::fadeIn(0)), act::delay(0.5f))));
}
