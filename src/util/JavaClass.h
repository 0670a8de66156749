#pragma once

#include "java/Java.h"

namespace util {

// The static methods of one Java class, in the shapes that the utilities use. A missing method is no error.
struct JavaClass {
    const char* name;

    void send(const char* method, const char* signature = "()V", std::vector<java::Value> arguments = {}) const {
        java::call({name, method, signature, std::move(arguments)});
    }
    void sendText(const char* method, const std::string& text) const { send(method, "(Ljava/lang/String;)V", {text}); }

    std::string getText(const char* method) const {
        return java::callFor<std::string>({name, method, "()Ljava/lang/String;", {}}).value_or("");
    }
    bool getFlag(const char* method, bool whenMissing) const {
        return java::callFor<bool>({name, method, "()Z", {}}).value_or(whenMissing);
    }
};

} // namespace util
