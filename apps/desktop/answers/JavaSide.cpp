/*
 * Routes the game's Java calls through two tables. call looks up the class and method in
 * m_answers; the bridge's doJniMessage is one such entry, and it looks up its first argument in
 * m_commands. Adding an answer or command under a key that is taken replaces the earlier one.
 */
#include "answers/JavaSide.h"

namespace desktop {
namespace {

std::string describe(const std::vector<java::Value>& arguments) {
    std::string text;
    for (const java::Value& value : arguments) {
        text += text.empty() ? "" : ", ";
        // The quotes keep the text "1" apart from the number 1 in the log.
        if (const auto* words = std::get_if<std::string>(&value))
            text += '"' + *words + '"';
        else if (const int* number = std::get_if<int>(&value))
            text += std::to_string(*number);
        else if (const bool* flag = std::get_if<bool>(&value))
            text += *flag ? "true" : "false";
    }
    return text;
}

} // namespace

// m_locale is chosen from m_settings, so m_settings must stay declared first. The reaction
// captures this, so the object must not be copied or moved.
JavaSide::JavaSide(Settings settings, TextOutlet showToast, TextOutlet openLink)
    : m_settings(std::move(settings)), m_locale(Locale::choose(m_settings)), m_fnShowToast(std::move(showToast)),
      m_fnOpenLink(std::move(openLink)) {
    react(kBridgeClass, "doJniMessage", [this](const java::Call& call) {
        // A code without a reaction does nothing, but its call still counts as answered.
        if (const auto command = m_commands.find(argument<int>(call, 0)); command != m_commands.end())
            command->second();
    });
}

void JavaSide::answer(const std::string& className, const std::string& method, java::Value result) {
    m_answers[{className, method}] = [result = std::move(result)](const java::Call&) { return result; };
}

void JavaSide::react(const std::string& className, const std::string& method, Reaction reaction) {
    m_answers[{className, method}] = [reaction = std::move(reaction)](const java::Call& call) {
        reaction(call);
        // A default value, unlike the nullopt of call, shows that an answer was found.
        return java::Value{};
    };
}

void JavaSide::onCommand(_jniMessage code, std::function<void()> reaction) {
    m_commands[code] = std::move(reaction);
}

void JavaSide::openLink(const std::string& url) const {
    if (url.starts_with("https://") && m_fnOpenLink)
        m_fnOpenLink(url);
}

std::optional<java::Value> JavaSide::call(const java::Call& call) {
    engine::log::debug("java: {}({})", call.method, describe(call.arguments));
    const auto found = m_answers.find({call.className, call.method});
    if (found == m_answers.end())
        return std::nullopt;
    return found->second(call);
}

} // namespace desktop
