#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Calls of static methods on the Java side.
namespace java {

// void, boolean, int and String (UTF-8). A parameter declared as byte[] takes a string's bytes.
using Value = std::variant<std::monostate, bool, int, std::string>;

struct Call {
    std::string className; // with slashes
    std::string method;
    std::string signature; // as JNI writes it: "(II)V"
    std::vector<Value> arguments;
};

// Whoever answers: a JVM, or a program that stands in for it.
class Host {
public:
    virtual ~Host() = default;
    // Nothing when the class or the method is missing, or the method threw.
    virtual std::optional<Value> call(const Call& call) = 0;
};

// Null leaves every method missing.
void setHost(std::shared_ptr<Host> host);
std::optional<Value> call(const Call& call);

// Nothing also when the result has another type.
template <class T>
std::optional<T> callFor(const Call& request) {
    const std::optional<Value> result = call(request);
    if (const T* value = result ? std::get_if<T>(&*result) : nullptr)
        return *value;
    return std::nullopt;
}

} // namespace java
