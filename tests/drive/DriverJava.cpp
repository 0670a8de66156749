/*
 * Handles the Java side of the driver: calls that the game makes, and messages posted to it as if
 * from Java. `JavaRecorder::call` notes a call and then looks for a scripted command, a scripted
 * method and finally the desktop's answer. The answering functions fill those two tables, and the
 * reading functions filter the recorded list.
 */
#include "State.h"
#include "core/Natives.h"

namespace drive {
namespace {

constexpr std::string_view kCommandMethod = "doJniMessage";

// Throws when the argument is missing or is not an int.
int number(const java::Call& call, std::size_t index) {
    return std::get<int>(call.arguments.at(index));
}

} // namespace

std::optional<java::Value> JavaRecorder::call(const java::Call& call) {
    // Noted before anything answers, so a handler that reads the records finds its own call there.
    calls.push_back(call);
    if (call.method == kCommandMethod) {
        // A command code without a handler falls through to the methods below, so an answer for
        // `doJniMessage` as a whole serves the remaining codes.
        if (const auto command = commands.find(number(call, 0)); command != commands.end()) {
            command->second(number(call, 1), number(call, 2));
            // The optional holds a default value, which marks the command as answered; an empty
            // optional would say otherwise.
            return std::make_optional<java::Value>();
        }
    }
    const auto method = methods.find(call.method);
    return method != methods.end() ? method->second(call) : desktop->call(call);
}

void Driver::postInt(char letter, int value1, int value2, int value3) {
    natives::doneIntMessage(letter, value1, value2, value3);
}

void Driver::postBytes(char letter, int data) {
    // The message is two bytes, so only the low eight bits of `data` survive: 300 arrives as 44.
    natives::doneGooPlayMessage({letter, static_cast<char>(data)});
}

void Driver::answerJava(const std::string& method, JavaAnswer answer) {
    // A later answer for the same method replaces the earlier one. The same goes for command codes
    // below.
    m_pState->java->methods[method] = std::move(answer);
}

void Driver::answerJava(const std::string& method, java::Value result) {
    answerJava(method, JavaAnswer([result](const java::Call&) { return result; }));
}

void Driver::answerCommand(int code, std::function<void(int, int)> handler) {
    m_pState->java->commands[code] = std::move(handler);
}

const std::vector<java::Call>& Driver::javaCalls() const {
    return m_pState->java->calls;
}

std::vector<java::Call> Driver::javaCalls(std::string_view method) const {
    // Filters a copy, which stays valid after `clearRecords`, unlike the list that the overload
    // without arguments refers to.
    std::vector<java::Call> calls = javaCalls();
    std::erase_if(calls, [method](const java::Call& call) { return call.method != method; });
    return calls;
}

std::vector<int> Driver::valuesSent(int code) const {
    std::vector<int> values;
    for (const java::Call& call : javaCalls("doJniMessage"))
        if (std::get<int>(call.arguments[0]) == code)
            values.push_back(std::get<int>(call.arguments[1]));
    return values;
}

std::vector<int> Driver::commands() const {
    std::vector<int> codes;
    for (const java::Call& call : javaCalls(kCommandMethod))
        codes.push_back(number(call, 0));
    return codes;
}

const std::vector<std::string>& Driver::toasts() const {
    return m_pState->toasts;
}

const std::vector<std::string>& Driver::sounds() const {
    return m_pState->sounds;
}

const std::vector<std::string>& Driver::openedLinks() const {
    return m_pState->links;
}

void Driver::clearRecords() {
    // Scripted answers stay in force; only what was noted is dropped.
    m_pState->java->calls.clear();
    m_pState->toasts.clear();
    m_pState->sounds.clear();
    m_pState->links.clear();
    m_pState->longestFrame = 0;
}

double Driver::longestFrame() const {
    return m_pState->longestFrame;
}

} // namespace drive
