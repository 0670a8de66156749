/*
 * Answers a call by running the named static method through JNI. Host::call gets the thread's
 * environment, opens a frame for local references and finds the class through the loader that the
 * constructor saved. The signature is then read from left to right: toArguments consumes the
 * parameter types as it converts the values, and invoke chooses the JNI function by the result
 * type that is left. Exceptions are cleared on the way, because most JNI functions must not be
 * called while one is pending.
 */
#include "jvm/Host.h"

#include "jvm/Text.h"

#include <algorithm>

namespace jvm {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";
constexpr std::string_view kBytesType = "[B";
// Local references that a call needs besides one for each argument.
constexpr jint kOwnReferences = 8;

// A thread that the JVM does not know stays attached from its first call until it ends.
class Attachment {
public:
    explicit Attachment(JavaVM* vm) : m_pVm(vm) {}
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    ~Attachment() { m_pVm->DetachCurrentThread(); }

private:
    JavaVM* m_pVm;
};

// Null when the thread cannot be attached.
JNIEnv* environmentOf(JavaVM* vm) {
    void* env = nullptr;
    // Only a detached thread is attached, so one that Java started is never detached from here. As
    // a daemon it does not hold up the JVM's shutdown.
    if (vm->GetEnv(&env, kJniVersion) == JNI_EDETACHED && vm->AttachCurrentThreadAsDaemon(&env, nullptr) == JNI_OK) {
        // Reached only on the call that attaches; later calls get their environment from GetEnv.
        // The destructor runs as the thread ends and detaches it.
        thread_local const Attachment attachment(vm);
    }
    return static_cast<JNIEnv*>(env);
}

// Says whether the last JNI call threw, and drops the exception.
bool threw(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

// Frees the local references made while it lives. Nothing else would on a thread that never returns to Java.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : m_pEnv(env), m_bOpen(env->PushLocalFrame(capacity) == JNI_OK) {
        // A failed push leaves an OutOfMemoryError pending. It is cleared here, and isOpen reports
        // the failure.
        threw(env);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    ~LocalFrame() {
        // Popping without a successful push would free the references of an outer frame. Null
        // means that no reference is carried out, so results must be C++ values by then.
        if (m_bOpen)
            m_pEnv->PopLocalFrame(nullptr);
    }

    bool isOpen() const { return m_bOpen; }

private:
    JNIEnv* m_pEnv;
    bool m_bOpen;
};

jobject loaderOf(JNIEnv* env, const char* className) {
    const jclass found = env->FindClass(className);
    if (threw(env))
        return nullptr;
    // The class of a class object is java.lang.Class, which is where getClassLoader is declared.
    const jmethodID getter =
        env->GetMethodID(env->GetObjectClass(found), "getClassLoader", "()Ljava/lang/ClassLoader;");
    const jobject loader = env->CallObjectMethod(found, getter);
    return threw(env) ? nullptr : loader;
}

jobject systemLoader(JNIEnv* env, jclass loaderClass) {
    const jmethodID getter = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    const jobject loader = env->CallStaticObjectMethod(loaderClass, getter);
    return threw(env) ? nullptr : loader;
}

jbyteArray toByteArray(JNIEnv* env, std::string_view bytes) {
    const auto length = static_cast<jsize>(bytes.size());
    // Null, with an exception pending, when memory runs out; toArgument checks for both.
    const jbyteArray array = env->NewByteArray(length);
    if (array)
        env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes.data()));
    return array;
}

bool take(std::string_view& signature, std::string_view front) {
    // On a mismatch the signature stays as it was, so the caller can try another type on it.
    if (!signature.starts_with(front))
        return false;
    signature.remove_prefix(front.size());
    return true;
}

// Takes the parameter's type off the front of the signature. JNI checks no types, so a misfit must stop here.
std::optional<jvalue> toArgument(JNIEnv* env, const java::Value& value, std::string_view& signature) {
    if (const bool* flag = std::get_if<bool>(&value); flag && take(signature, "Z"))
        return jvalue{.z = *flag};
    if (const int* number = std::get_if<int>(&value); number && take(signature, "I"))
        return jvalue{.i = *number};

    const auto* text = std::get_if<std::string>(&value);
    jobject object = nullptr;
    if (text && take(signature, kStringType))
        object = toJava(env, *text);
    else if (text && take(signature, kBytesType))
        object = toByteArray(env, *text);
    // A value that fits no type, such as a bool where the signature has "I", leaves object null
    // and ends here, as does a failed conversion.
    return threw(env) || !object ? std::nullopt : std::optional(jvalue{.l = object});
}

// Leaves only the result type of the signature.
std::optional<std::vector<jvalue>> toArguments(JNIEnv* env, const std::vector<java::Value>& values,
                                               std::string_view& signature) {
    // For "(ILjava/lang/String;)V" with an int and a string, the view shrinks to
    // "ILjava/lang/String;)V", "Ljava/lang/String;)V", ")V" and finally "V". With too few values a
    // type stands where the closing bracket is expected, and with too many a value meets the
    // bracket; both give nothing.
    if (!take(signature, "("))
        return std::nullopt;
    std::vector<jvalue> arguments;
    for (const java::Value& value : values) {
        const std::optional<jvalue> argument = toArgument(env, value, signature);
        if (!argument)
            return std::nullopt;
        arguments.push_back(*argument);
    }
    return take(signature, ")") ? std::optional(arguments) : std::nullopt;
}

std::optional<java::Value> invoke(JNIEnv* env, jclass owner, jmethodID method, const jvalue* arguments,
                                  std::string_view resultType) {
    // The Java method runs while the argument for this lambda is evaluated, so the check inside
    // comes after it. A result returned by a method that threw is meaningless and is dropped.
    const auto unlessThrown = [env](java::Value result) {
        return threw(env) ? std::nullopt : std::optional(std::move(result));
    };
    if (resultType == "V") {
        env->CallStaticVoidMethodA(owner, method, arguments);
        return unlessThrown({});
    }
    if (resultType == "Z")
        return unlessThrown(env->CallStaticBooleanMethodA(owner, method, arguments) != JNI_FALSE);
    if (resultType == "I")
        return unlessThrown(int{env->CallStaticIntMethodA(owner, method, arguments)});
    // Any other result type is refused before the method runs, so the call has no side effects in
    // Java.
    if (resultType != kStringType)
        return std::nullopt;
    const auto text = static_cast<jstring>(env->CallStaticObjectMethodA(owner, method, arguments));
    if (threw(env))
        return std::nullopt;
    return toUtf8(env, text);
}

} // namespace

Host::Host(JavaVM* vm, const char* appClass) : m_pVm(vm) {
    JNIEnv* env = environmentOf(vm);
    const LocalFrame frame(env, kOwnReferences);
    const jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    // A method ID is not a reference: it outlives the frame and works on every thread while its
    // class stays loaded.
    m_pLoadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    const jobject appLoader = loaderOf(env, appClass);
    // The global reference keeps the loader usable after the frame closes and on other threads,
    // which a local one would not be. The system's loader steps in when the app's class is not
    // found.
    m_pLoader = env->NewGlobalRef(appLoader ? appLoader : systemLoader(env, loaderClass));
}

// FindClass would not do: on a thread that was started in C++ it knows only the system's classes.
jclass Host::findClass(JNIEnv* env, std::string name) const {
    // loadClass expects dots where JNI uses slashes: "com/foo/Bar" becomes "com.foo.Bar".
    std::ranges::replace(name, '/', '.');
    const jstring dottedName = toJava(env, name);
    if (threw(env) || !m_pLoader)
        return nullptr;
    const jobject found = env->CallObjectMethod(m_pLoader, m_pLoadClass, dottedName);
    return threw(env) ? nullptr : static_cast<jclass>(found);
}

std::optional<java::Value> Host::call(const java::Call& call) {
    JNIEnv* env = environmentOf(m_pVm);
    if (!env)
        return std::nullopt;
    // Must stay open until invoke returns, since the converted arguments and the Java string of
    // the result are local references in it.
    const LocalFrame frame(env, kOwnReferences + static_cast<jint>(call.arguments.size()));
    const jclass owner = frame.isOpen() ? findClass(env, call.className) : nullptr;
    if (!owner)
        return std::nullopt;
    // Throws when no static method has this name and signature. It also initialises the class, so
    // an exception from a static initialiser ends the call here too.
    const jmethodID method = env->GetStaticMethodID(owner, call.method.c_str(), call.signature.c_str());
    if (threw(env))
        return std::nullopt;

    std::string_view signature = call.signature;
    const std::optional<std::vector<jvalue>> arguments = toArguments(env, call.arguments, signature);
    return arguments ? invoke(env, owner, method, arguments->data(), signature) : std::nullopt;
}

} // namespace jvm
