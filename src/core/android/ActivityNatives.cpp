// The native methods of the app's activity. They run on Java threads, so they only copy their arguments and post them.

#include "core/Natives.h"
#include "jvm/Text.h"

namespace {

// When toUtf8() gives no text, nothing is posted, while an empty text still is. The string handed
// on is a C++ copy, because the jstring is a local reference that ends when the native returns.
void postText(JNIEnv* env, jstring text, void (*post)(std::string)) {
    if (std::optional<std::string> utf8 = jvm::toUtf8(env, text))
        post(std::move(*utf8));
}

} // namespace

extern "C" {

// JNI finds this function by its name, built from the Java package, class and method, so renaming
// any of them on one side breaks the call.
JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneGooPlayMessage(JNIEnv* env, jobject,
                                                                                jbyteArray array) {
    if (!array)
        return;
    // The bytes are copied undecoded, and zeros among them survive because std::string keeps its
    // length. An array of length 0 is posted as an empty message.
    const jsize length = env->GetArrayLength(array);
    std::string bytes(length, '\0');
    // This copies into our own buffer, so there is nothing to release. After a Java exception the
    // bytes cannot be relied on, so the message is dropped and the exception surfaces in Java.
    env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
    if (!env->ExceptionCheck())
        natives::doneGooPlayMessage(std::move(bytes));
}

// Plain ints need no conversion, so unlike the texts there is no case in which nothing is posted.
JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneIntMessage(JNIEnv*, jobject, jint letter, jint value1,
                                                                            jint value2, jint value3) {
    natives::doneIntMessage(letter, value1, value2, value3);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneLangageCode(JNIEnv*, jobject, jint language) {
    natives::doneLangageCode(language);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneVerCode(JNIEnv* env, jobject, jstring version) {
    postText(env, version, natives::doneVerCode);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneGooPlayNation(JNIEnv* env, jobject, jstring country) {
    postText(env, country, natives::doneGooPlayNation);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneGooPlayEnemyName(JNIEnv* env, jobject, jstring name) {
    postText(env, name, natives::doneGooPlayEnemyName);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneGooPlayEnemyNation(JNIEnv* env, jobject,
                                                                                    jstring country) {
    postText(env, country, natives::doneGooPlayEnemyNation);
}

// The list is passed on as one text; splitting it is left to the receiver.
JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneEnemyBlockPos(JNIEnv* env, jobject, jstring list) {
    postText(env, list, natives::doneEnemyBlockPos);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneInappList(JNIEnv* env, jobject, jstring priceLabels) {
    postText(env, priceLabels, natives::doneInappList);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneAchievementList(JNIEnv* env, jobject, jstring states) {
    postText(env, states, natives::doneAchievementList);
}

JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_donePlayId(JNIEnv* env, jobject, jstring playerId) {
    postText(env, playerId, natives::donePlayId);
}

// The activity declares these two, but the game needs nothing from them.
JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneCountryCode(JNIEnv*, jobject) {}
// Even an empty body must be exported, since Java throws UnsatisfiedLinkError when it calls a
// native method that has none.
JNIEXPORT void JNICALL Java_com_vantiro_korvane2_zezevudiziz_doneGooPlayMyNation(JNIEnv*, jobject) {}

} // extern "C"
