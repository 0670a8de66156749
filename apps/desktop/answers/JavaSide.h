#pragma once

#include "Locale.h"
#include "desktop/Settings.h"
#include "java/Java.h"

#include <functional>
#include <map>

namespace desktop {

constexpr const char* kBridgeClass = "com/vantiro/korvane2/NetworkJNI";

// Takes the game's calls in place of the Java side, and passes each to the answer that was added for it. Every call
// goes to the debug log, and what has no answer goes nowhere else.
class JavaSide : public java::Host {
public:
    using TextOutlet = std::function<void(const std::string&)>;
    using Answer = std::function<java::Value(const java::Call&)>;
    using Reaction = std::function<void(const java::Call&)>;

    JavaSide(Settings settings, TextOutlet showToast, TextOutlet openLink);

    // ---- Adding answers.

    void answer(const std::string& className, const std::string& method, java::Value result);
    // For a method without a result.
    void react(const std::string& className, const std::string& method, Reaction reaction);
    // For one code of the bridge's doJniMessage.
    void onCommand(_jniMessage code, std::function<void()> reaction);

    // ---- For the answers.

    const Settings& settings() const { return m_settings; }
    const Locale& locale() const { return m_locale; }
    void toast(const std::string& text) const { m_fnShowToast(text); }
    // From a table of texts by language.
    void toast(const std::array<const char*, kLanguageCount>& texts) const { toast(texts.at(m_locale.language)); }
    // Anything but an HTTPS address is refused.
    void openLink(const std::string& url) const;

    std::optional<java::Value> call(const java::Call& call) override;

private:
    Settings m_settings;
    Locale m_locale;
    TextOutlet m_fnShowToast;
    TextOutlet m_fnOpenLink;
    std::map<std::pair<std::string, std::string>, Answer> m_answers;
    std::map<int, std::function<void()>> m_commands;
};

// An argument of a call; empty or 0 when it is missing or of another type.
template <class T>
T argument(const java::Call& call, std::size_t index) {
    const T* value = index < call.arguments.size() ? std::get_if<T>(&call.arguments[index]) : nullptr;
    return value ? *value : T{};
}

} // namespace desktop
