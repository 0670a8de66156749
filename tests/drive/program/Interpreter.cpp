/*
 * Turns a line of text into calls on a Driver and a line of JSON. interpret splits the line at
 * white space; run looks the first word up in kCommands, checks how many words follow it and hands
 * the handler a Request: the driver, the words still to be read and the answer to fill. One cursor
 * goes through the words, so handlers must read them in the order in which the table lists them. A
 * std::runtime_error on this path becomes an "error" answer without "ok", and the next line can
 * still be carried out.
 */
#include "Interpreter.h"

#include "core/hGameControl.h"
#include "game/KorvaneGame.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <sstream>

namespace drive {
namespace {

constexpr float kLongestWaitSeconds = 1e6f;
// An integer type, so number() takes whole seconds here: "90" and "-90" pass, "1.5" is refused.
constexpr std::int64_t kFurthestClockJump = 1e11;

// The words after a command's name, taken from the left. Each reader throws on a word that it cannot take.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> words) : m_vecWords(std::move(words)) {}

    bool empty() const { return m_nNext == m_vecWords.size(); }
    // Moves the cursor on. Past the last word at() throws std::out_of_range, which interpret does
    // not catch, so a handler must ask empty() before it reads a word that its entry in kCommands
    // puts in brackets.
    const std::string& word() { return m_vecWords.at(m_nNext++); }

    template <class T>
    T number(T lowest = std::numeric_limits<T>::lowest(), T highest = std::numeric_limits<T>::max()) {
        const std::string& text = word();
        T value{};
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that does not fit and calls that a success:
        // "12abc" gives 12 with `end` at the "a". Only the comparison with the end of the word
        // refuses it.
        if (failure != std::errc{} || end != text.data() + text.size())
            throw std::runtime_error(text + " is not a number of the right kind");
        // Written as a negation so that NaN, which from_chars can read into a float and which
        // fails both comparisons, is refused as well.
        if (!(value >= lowest && value <= highest))
            throw std::runtime_error(text + " is out of range");
        return value;
    }

    int numberOrZero() { return empty() ? 0 : number<int>(); }
    float seconds() { return number(0.0f, kLongestWaitSeconds); }
    // The braces fix the order of the two reads, x before y; the arguments of a plain function
    // call may be evaluated in any order.
    engine::Vec2 point() { return {number<float>(), number<float>()}; }

    char letter() {
        const std::string& text = word();
        if (text.size() != 1)
            throw std::runtime_error(text + " is not one letter");
        return text.front();
    }

    bool nextIsNumber() const { return std::ranges::all_of(m_vecWords.at(m_nNext), ::isdigit); }

private:
    std::vector<std::string> m_vecWords;
    std::size_t m_nNext = 0;
};

// ---- What `state` reports.

template <class Items, class Convert = std::identity>
Json::Value toArray(const Items& items, Convert convert = {}) {
    // Without the type an empty list would be written as null and not as [].
    Json::Value array(Json::arrayValue);
    for (const auto& item : items)
        array.append(convert(item));
    return array;
}

Json::Value describeButton(const Button& button) {
    Json::Value json;
    json["image"] = button.image;
    json["userData"] = button.userData;
    json["x"] = button.position.x;
    json["y"] = button.position.y;
    return json;
}

Json::Value describeValue(const java::Value& value) {
    return std::visit(
        []<class T>(const T& held) {
            if constexpr (std::is_same_v<T, std::monostate>)
                return Json::Value();
            else
                return Json::Value(held);
        },
        value);
}

Json::Value describeCall(const java::Call& call) {
    Json::Value json;
    json["class"] = call.className;
    json["method"] = call.method;
    json["args"] = toArray(call.arguments, describeValue);
    return json;
}

Json::Value gameOrder(_gameKind kind) {
    const bool turnBased = kind >= eGameKind_Classic && kind != eGameKind_Nonstop && KorvaneGame::isInstance();
    return turnBased ? Json::Value(KorvaneGame::getInstance()->m_nGameOrder) : Json::Value();
}

// reportField picks a value by the command's name, so the keys buttons, texts, missing, java and
// toasts must stay the same as the names in kCommands; a key that differs would be answered with
// null.
Json::Value describeState(const Driver& driver) {
    Json::Value state;
    state["gameKind"] = control().m_nGameKind;
    state["gameOrder"] = gameOrder(control().m_nGameKind);
    state["stage"] = control().m_nStage;
    state["ruby"] = control().m_nRuby;
    state["ended"] = driver.hasEnded();
    state["buttons"] = toArray(driver.buttons(), describeButton);
    state["texts"] = toArray(driver.texts());
    state["missing"] = toArray(driver.missing());
    state["java"] = toArray(driver.javaCalls(), describeCall);
    state["toasts"] = toArray(driver.toasts());
    return state;
}

// ---- The commands.

struct Request {
    Driver& driver;
    std::string name;
    Arguments arguments;
    Json::Value answer;
};

template <void (Driver::*Touch)(engine::Vec2, int)>
void touch(Request& request) {
    // Read before the call, since the finger must come after the point and call arguments have no
    // fixed order.
    const engine::Vec2 at = request.arguments.point();
    (request.driver.*Touch)(at, request.arguments.numberOrZero());
}

void drag(Request& request) {
    const engine::Vec2 from = request.arguments.point();
    request.driver.drag(from, request.arguments.point());
}

void wheel(Request& request) {
    const engine::Vec2 at = request.arguments.point();
    request.driver.wheel(at, request.arguments.number<float>());
}

void press(Request& request) {
    Arguments& arguments = request.arguments;
    // `press 7` leaves the 7 unread here, and the last branch takes it as user data. `press play`
    // uses up its only word, and `press play 7` passes both.
    const std::string image = arguments.nextIsNumber() ? "" : arguments.word();
    if (arguments.empty())
        request.driver.tapButton(image);
    else
        request.driver.tapButton(image, arguments.number<int>());
}

void pressDigit(Request& request) {
    // Counts up from Digit0, which needs the ten digit keys to have consecutive values: `key 7` is
    // Digit0 + 7.
    request.driver.key(
        static_cast<engine::Key>(static_cast<int>(engine::Key::Digit0) + request.arguments.number(0, 9)));
}

void moveClock(Request& request) {
    request.driver.moveClock(request.arguments.number(-kFurthestClockJump, kFurthestClockJump));
}

void postInt(Request& request) {
    Arguments& arguments = request.arguments;
    const char letter = arguments.letter();
    // A braced list is evaluated from left to right, so the words land as A, B, C; `int d 5` posts
    // 5, 0, 0.
    const int values[] = {arguments.numberOrZero(), arguments.numberOrZero(), arguments.numberOrZero()};
    request.driver.postInt(letter, values[0], values[1], values[2]);
}

void postBytes(Request& request) {
    const char letter = request.arguments.letter();
    request.driver.postBytes(letter, request.arguments.numberOrZero());
}

void set(Request& request) {
    const std::string& field = request.arguments.word();
    if (field == "noAds")
        control().m_bNoAds = request.arguments.number(0, 1) != 0;
    else if (field == "vipState")
        control().m_nVipState = request.arguments.number<int>();
    else
        throw std::runtime_error("only noAds and vipState can be set");
}

void reportState(Request& request) {
    request.answer = describeState(request.driver);
    request.driver.clearRecords();
}

void reportField(Request& request) {
    // Clears nothing, so asking for `java` twice reports the same calls twice.
    request.answer[request.name] = describeState(request.driver)[request.name];
}

// `parameters` is the help text and also the rule that checkArgumentCount reads, so each parameter
// must be one word without spaces, and an optional one must start with a bracket.
struct Command {
    std::string_view name;
    // Those in brackets may be left out.
    std::string_view parameters;
    std::string_view help;
    void (*run)(Request&);
};

constexpr Command kCommands[] = {
    {"wait", "SECONDS", "run the frames of that time", [](Request& r) { r.driver.wait(r.arguments.seconds()); }},
    {"down", "X Y [FINGER]", "design pixels, y up", touch<&Driver::down>},
    {"move", "X Y [FINGER]", "", touch<&Driver::move>},
    {"up", "X Y [FINGER]", "", touch<&Driver::up>},
    {"tap", "X Y [FINGER]", "", touch<&Driver::tap>},
    {"drag", "X Y X Y", "", drag},
    {"wheel", "X Y NOTCHES", "", wheel},
    {"press", "IMAGE|USERDATA [USERDATA]", "tap the button with this in its image path, or with this user data", press},
    {"back", "", "the back key", [](Request& r) { r.driver.back(); }},
    {"key", "DIGIT", "needs --debug-keys", pressDigit},
    {"background", "", "", [](Request& r) { r.driver.background(); }},
    {"foreground", "", "", [](Request& r) { r.driver.foreground(); }},
    {"restart", "", "quit and launch again", [](Request& r) { r.driver.restart(); }},
    {"clock", "SECONDS", "move the device clock by so much", moveClock},
    {"int", "LETTER [A] [B] [C]", "post an integer message of the Java side", postInt},
    {"bytes", "LETTER [DATA]", "post a byte message of the Java side", postBytes},
    {"set", "noAds|vipState N", "reach a state that nothing in the game sets", set},
    {"shot", "FILE.png", "draw the frame", [](Request& r) { r.driver.shot(r.arguments.word()); }},
    {"state", "", "gameKind, gameOrder, stage, ruby, ended and the five below", reportState},
    {"buttons", "", "those that a tap would reach", reportField},
    {"texts", "", "the visible labels", reportField},
    {"missing", "", "assets asked for and not found", reportField},
    {"java", "", "the calls to the Java side since the last state", reportField},
    {"toasts", "", "likewise", reportField},
};

// There is no quoting, so a file name or an image path cannot contain a space.
std::vector<std::string> wordsOf(std::string_view line) {
    std::istringstream stream{std::string(line)};
    return {std::istream_iterator<std::string>(stream), {}};
}

void checkArgumentCount(const Command& command, std::size_t given) {
    // For "X Y [FINGER]" `most` is 3 and one bracket is found, so 2 or 3 words pass; with 1 word,
    // 1 + 1 < 3 throws.
    const std::size_t most = wordsOf(command.parameters).size();
    if (given > most || given + std::ranges::count(command.parameters, '[') < most)
        throw std::runtime_error(fmt::format("usage: {} {}", command.name, command.parameters));
}

Json::Value run(Driver& driver, const std::vector<std::string>& words) {
    const std::string name = words.empty() ? "" : words.front();
    const auto command = std::ranges::find(kCommands, name, &Command::name);
    // A blank line has no name and ends here, so it gets an answer too, and the code below can
    // count on at least one word.
    if (command == std::end(kCommands))
        throw std::runtime_error(fmt::format("unknown command \"{}\"", name));
    checkArgumentCount(*command, words.size() - 1);

    Request request{driver, name, Arguments({words.begin() + 1, words.end()}), {}};
    command->run(request);
    request.answer["ok"] = true;
    return request.answer;
}

} // namespace

std::string interpret(Driver& driver, const std::string& line) {
    Json::Value answer;
    try {
        answer = run(driver, wordsOf(line));
    } catch (const std::runtime_error& error) {
        answer["error"] = error.what();
    }
    Json::StreamWriterBuilder format;
    format["indentation"] = "";
    format["emitUTF8"] = true;
    // One digit after the decimal point: 12.34 is written as 12.3.
    format["precision"] = 1;
    format["precisionType"] = "decimal";
    return Json::writeString(format, answer);
}

std::string describeCommands() {
    std::string text = "Commands, one a line on standard input; each is answered with one line of JSON:";
    for (const Command& command : kCommands)
        text += fmt::format("\n  {:<33}{}", fmt::format("{} {}", command.name, command.parameters), command.help);
    return text;
}

} // namespace drive
