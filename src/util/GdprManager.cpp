/*
 * Puts each consent question to a static Java method, with a fallback for when that method is
 * missing; it keeps no answer, so a caller that polls gets a new one at every call.
 */
#include "util/GdprManager.h"

#include "util/JavaClass.h"

namespace {

constexpr util::JavaClass kJava{"com/vantiro/util/GdprManager"};

} // namespace

GdprManager* GdprManager::getInstance() {
    if (!m_Instance)
        m_Instance = engine::RefPtr<GdprManager>::adopt(new GdprManager);
    return m_Instance;
}

void GdprManager::purgeGdprManager() {
    m_Instance = nullptr;
}

bool GdprManager::checkGdprOn() const {
    return !initGdpr();
}

bool GdprManager::initGdpr() const {
    // Without an answer this is true, so checkGdprOn turns false and sceneOrIntro goes straight to
    // the intro.
    return kJava.getFlag("consentRequest", true);
}

bool GdprManager::checkGdpr() const {
    return kJava.getFlag("getConsentProcessEnd", true);
}

bool GdprManager::getGdprCheckOn() const {
    return kJava.getFlag("getConsentOn", false);
}

void GdprManager::showPrivacyOptions() const {
    kJava.send("showPrivacyOptions");
}
