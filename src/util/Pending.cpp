// Lets the game launch until the real managers replace this file.
#include "util/AgreeManager.h"
#include "util/GdprManager.h"
#include "util/MoreManager.h"

AgreeManager* AgreeManager::getInstance() {
    // Built at the first call and kept until the program ends, so callers may hold the pointer and
    // must not delete it.
    static AgreeManager manager;
    return &manager;
}
bool AgreeManager::is_AgreeSceneView() {
    return false;
}
GdprManager* GdprManager::getInstance() {
    static GdprManager manager;
    return &manager;
}
void GdprManager::purgeGdprManager() {}
bool GdprManager::checkGdprOn() {
    return false;
}
bool GdprManager::getGdprCheckOn() {
    return false;
}
MoreManager* MoreManager::getInstance() {
    static MoreManager manager;
    return &manager;
}
// While this says no, a caller that asks first never opens MoreScene.
bool MoreManager::isMoreViewOk() {
    return false;
}
