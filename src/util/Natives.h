#pragma once

#include <string>

// What the Java utility classes, or a program in their place, tell the game. Like the calls of core/Natives.h, each
// only posts a copy for the engine thread, so it is safe on any thread and before launch.
namespace natives {

// Starts loading the more-games page. Ignored unless the key is "AOS_PACKAGE" or "iOS_APPID" and the type is "webp" or
// "png". An upright page has three columns, the other six.
void NativeMoreSet(const std::string& osKey, const std::string& imageType, const std::string& country,
                   const std::string& appId, bool upright);
void NativeInstallPackage(const std::string& package);

// The arguments of CrossManager::setCrossKind, in its order.
struct CrossKind {
    std::string text1, text2, text3;
    int number1 = 0;
    std::string text4, text5;
    int number2 = 0;
};

// Starts the cross-promotion manager, which counts the launch.
void NativeCrossSet(const CrossKind& kind = {});

} // namespace natives
