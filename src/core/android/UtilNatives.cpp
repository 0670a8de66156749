// The native methods of the Java utility classes. They run on Java threads, so they only post their arguments.

#include "jvm/Text.h"
#include "util/Natives.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_vantiro_util_MoreManager_NativeMoreSet(JNIEnv* env, jobject, jstring osKey,
                                                                       jstring imageType, jstring country,
                                                                       jstring appId, jstring unused,
                                                                       jboolean upright) {
    // Nothing is posted unless both appId and `unused` are non-null, though the text of the latter
    // is never read. The other three texts may be null and then arrive empty.
    if (const std::optional<std::string> id = jvm::toUtf8(env, appId); id && unused)
        natives::NativeMoreSet(jvm::toUtf8(env, osKey).value_or(""), jvm::toUtf8(env, imageType).value_or(""),
                               jvm::toUtf8(env, country).value_or(""), *id, upright != JNI_FALSE);
    // Returned whether or not anything was posted, so Java learns nothing from it.
    return 0;
}

JNIEXPORT jint JNICALL Java_com_vantiro_util_MoreManager_NativeInstallPackage(JNIEnv* env, jobject, jstring package) {
    // A null package name ends here without a post.
    if (const std::optional<std::string> name = jvm::toUtf8(env, package))
        natives::NativeInstallPackage(*name);
    return 0;
}

JNIEXPORT jint JNICALL Java_com_vantiro_util_CrossManager_NativeCrossSet(JNIEnv* env, jobject, jstring text1,
                                                                         jstring text2, jstring text3, jint number1,
                                                                         jstring text4, jstring text5, jint number2) {
    // Null becomes an empty text, so this native posts on every call, unlike the two above.
    const auto copy = [env](jstring text) { return jvm::toUtf8(env, text).value_or(""); };
    // The values fill the struct by position, with each number between the texts where the Java
    // signature has it, so the order matters.
    natives::NativeCrossSet({copy(text1), copy(text2), copy(text3), number1, copy(text4), copy(text5), number2});
    return 0;
}

} // extern "C"
