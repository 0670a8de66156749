#pragma once

#include "java/Java.h"

#include <jni.h>

namespace jvm {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Calls static methods in a real JVM, from any thread. No call leaves an exception pending or a reference behind.
class Host : public java::Host {
public:
    // To be made in JNI_OnLoad, the one place where the app's classes are sure to be found. All classes are later
    // looked up through the loader of `appClass`; when there is no such class, through the system's.
    Host(JavaVM* vm, const char* appClass);

    // Nothing also when the arguments do not fit the signature, or a String result is null.
    std::optional<java::Value> call(const java::Call& call) override;

private:
    jclass findClass(JNIEnv* env, std::string name) const;

    JavaVM* m_pVm;
    // A global reference that is never deleted: the host goes at process exit, when the JVM must not be called.
    jobject m_pLoader = nullptr;
    jmethodID m_pLoadClass = nullptr;
};

} // namespace jvm
