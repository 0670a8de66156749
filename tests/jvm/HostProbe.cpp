// Calls check.Probe through a jvm::Host, from a thread that the JVM does not know.

#include "jvm/Host.h"
#include "jvm/Text.h"

#include <thread>

using namespace std::string_literals;

namespace {

constexpr const char* kProbe = "check/Probe";
constexpr const char* kTextToText = "(Ljava/lang/String;)Ljava/lang/String;";

JavaVM* g_pVm = nullptr;

struct Case {
    java::Call call;
    std::optional<java::Value> result;
};

const Case kCases[] = {
    {{kProbe, "echo", kTextToText, {"é공😀\0!"s}}, "é공😀\0!"s},
    {{kProbe, "echo", kTextToText, {""s}}, ""s},
    {{kProbe, "units", kTextToText, {"😀\0"s}}, "d83d de00 0"s},
    // A stray byte, a character cut short, an overlong one, a surrogate, and one beyond Unicode.
    {{kProbe, "units", kTextToText, {"\xFF\xE2\x82!\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80"s}},
     "fffd fffd 21 fffd fffd fffd"s},
    {{kProbe, "halfAPair", "()Ljava/lang/String;", {}}, "\uFFFD"s},
    {{kProbe, "sum", "([BI)I", {"\1\0\2"s, 4}}, 7},
    {{kProbe, "not", "(Z)Z", {false}}, true},
    {{kProbe, "nothing", "()V", {}}, java::Value()},

    {{"check/Absent", "nothing", "()V", {}}},
    {{"check/Probe$FailsToInitialise", "nothing", "()V", {}}},
    {{kProbe, "absent", "()V", {}}},
    {{kProbe, "nothing", "(I)V", {1}}},
    {{kProbe, "fail", "()Ljava/lang/String;", {}}},
    {{kProbe, "noText", "()Ljava/lang/String;", {}}},
    {{kProbe, "echo", kTextToText, {1}}},
    {{kProbe, "echo", kTextToText, {}}},
    {{kProbe, "not", "(Z)Z", {true, true}}},
};

bool isExceptionPending() {
    void* env = nullptr;
    return g_pVm->GetEnv(&env, jvm::kJniVersion) == JNI_OK && static_cast<JNIEnv*>(env)->ExceptionCheck();
}

// Twice the JVM's heap: these run out of memory if a call keeps a reference.
bool leavesNoReferences() {
    const std::string megabyte(1 << 20, '\0');
    for (int call = 0; call < 256; ++call)
        if (java::callFor<int>({kProbe, "sum", "([BI)I", {megabyte, call}}) != call)
            return false;
    return true;
}

std::string findFaults() {
    std::string faults;
    for (const Case& test : kCases)
        if (java::call(test.call) != test.result || isExceptionPending())
            faults += "case " + std::to_string(&test - kCases) + ", " + test.call.method + "; ";
    return leavesNoReferences() ? faults : faults + "references leak";
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    g_pVm = vm;
    java::setHost(std::make_shared<jvm::Host>(vm, kProbe));
    return jvm::kJniVersion;
}

JNIEXPORT jstring JNICALL Java_check_Probe_findFaults(JNIEnv* env, jclass) {
    std::string faults;
    std::thread([&] { faults = findFaults(); }).join();
    return jvm::toJava(env, faults);
}

} // extern "C"
