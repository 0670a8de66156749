// How a Java program runs the game, without a screen: the static natives of com.vantiro.korvane2.Engine. The thread
// that calls them is the engine thread, so they must all come from the same one.

#include "core/AppDelegate.h"
#include "core/GameSettings.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "jvm/Host.h"
#include "jvm/Text.h"

#include <cstdlib>

using engine::Application;
using engine::Director;

namespace {

constexpr const char* kActivityClass = "com/vantiro/korvane2/zezevudiziz";

// Null before launch and after exit.
Application* g_pLaunched = nullptr;

std::string textOf(JNIEnv* env, jstring text) {
    return jvm::toUtf8(env, text).value_or("");
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    java::setHost(std::make_shared<jvm::Host>(vm, kActivityClass));
    startApplication();
    // Runs before the delegate is destroyed, whose screens would otherwise call a JVM that has halted.
    std::atexit([] { java::setHost(nullptr); });
    return jvm::kJniVersion;
}

// Before launch. See GameSettings; null is the same as empty.
JNIEXPORT void JNICALL Java_com_vantiro_korvane2_Engine_setHosts(JNIEnv* env, jclass, jstring time, jstring content,
                                                                 jstring policy, jstring matchServer) {
    GameSettings& settings = GameSettings::current();
    settings.timeHost = textOf(env, time);
    settings.contentHost = textOf(env, content);
    settings.policyHost = textOf(env, policy);
    settings.matchServer = textOf(env, matchServer);
}

// False when a folder is not named or the game is running already.
JNIEXPORT jboolean JNICALL Java_com_vantiro_korvane2_Engine_launch(JNIEnv* env, jclass, jstring assetFolder,
                                                                   jstring dataFolder) {
    const std::string assets = textOf(env, assetFolder);
    const std::string data = textOf(env, dataFolder);
    if (g_pLaunched || assets.empty() || data.empty())
        return JNI_FALSE;
    engine::files::setAssetFolder(assets);
    engine::files::setWritableFolder(data);
    // The delegate of the start hook is gone after an exit.
    g_pLaunched = Application::getInstance() ? Application::getInstance() : &startApplication();
    g_pLaunched->onLaunch();
    return JNI_TRUE;
}

// Runs a sixtieth of a second. False when the game is not running or asks to be closed.
JNIEXPORT jboolean JNICALL Java_com_vantiro_korvane2_Engine_frame(JNIEnv*, jclass) {
    if (!g_pLaunched)
        return JNI_FALSE;
    Director& director = *Director::getInstance();
    director.tick(director.getFrameInterval());
    return !director.hasEnded();
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_Engine_setInBackground(JNIEnv*, jclass, jboolean inBackground) {
    if (g_pLaunched && inBackground)
        g_pLaunched->onEnterBackground();
    else if (g_pLaunched)
        g_pLaunched->onEnterForeground();
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_Engine_exit(JNIEnv*, jclass) {
    g_pLaunched = nullptr;
    shutDownApplication();
}

} // extern "C"
