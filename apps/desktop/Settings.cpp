/*
 * Describes the command line to CLI11 and ties each setting to a field of Settings, an environment
 * variable and a name in the config file. addOptions registers everything, and parseCommandLine
 * then fills the fields, so the Settings object must still exist at that time. Rules check a value
 * as text and may rewrite it before CLI11 converts it to the field's type. The default functions
 * at the end give the paths for when the user names none.
 */
#include "desktop/Settings.h"

#include "Locale.h"
#include "cloud/CloudFolder.h"
#include "multiplayer/Endpoint.h"
#include "multiplayer/Identity.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <filesystem>

namespace desktop {
namespace {

constexpr int kUsageError = 2;
constexpr std::string_view kScheme = "https://";

std::string environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

// "match-server" gives KORVANE_MATCH_SERVER.
std::string variableFor(const std::string& option) {
    std::string name = "KORVANE_";
    // The letter is unsigned because toupper is undefined for negative values.
    for (const unsigned char letter : option)
        name += letter == '-' ? '_' : static_cast<char>(std::toupper(letter));
    return name;
}

// CLI11 by itself ranks the file above the environment.
class ConfigBelowEnvironment : public CLI::ConfigTOML {
public:
    // Drops the entries whose variable is set, so that CLI11 finds no value in the file and goes
    // on to the environment. With KORVANE_LOG_LEVEL set, a log-level line in the file has no
    // effect. An empty variable counts as unset and leaves the line in force.
    std::vector<CLI::ConfigItem> from_config(std::istream& file) const override {
        std::vector<CLI::ConfigItem> entries = CLI::ConfigTOML::from_config(file);
        std::erase_if(entries,
                      [](const CLI::ConfigItem& item) { return !environment(variableFor(item.name)).empty(); });
        return entries;
    }
};

// `accept` may also rewrite the value into its plain form.
CLI::Validator rule(const std::string& expected, std::function<bool(std::string&)> accept) {
    // CLI11 takes an empty result as success and any other text as the error. `accept` may have
    // changed the value by the time it fails, so the message quotes the copy made before.
    return {[expected, accept = std::move(accept)](std::string& value) {
                const std::string given = value;
                return accept(value) ? "" : fmt::format("\"{}\" is not {}", given, expected);
            },
            ""};
}

// Both spellings end as the index in text form: "ko" and "1" each become "1", which CLI11 can then
// convert to a number. The match is exact, so "KO" is refused.
bool acceptLanguage(std::string& value) {
    for (int index = 0; index < std::ssize(kLanguageTags); ++index) {
        if (value == kLanguageTags[index] || value == std::to_string(index)) {
            value = std::to_string(index);
            return true;
        }
    }
    return false;
}

// Takes off one leading scheme and one closing slash, so a pasted address is accepted and only the
// host is stored. What stays must be letters, digits, dots and hyphens up to a colon, and with a
// colon the whole must parse as an Endpoint. "NAME/page" fails because of the slash inside it.
bool acceptHost(std::string& value) {
    if (value.starts_with(kScheme))
        value.erase(0, kScheme.size());
    if (value.ends_with('/'))
        value.pop_back();
    const auto isNamePart = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; };
    const std::size_t colon = value.find(':');
    return std::ranges::all_of(value.substr(0, colon), isNamePart) &&
           (colon == std::string::npos || multiplayer::Endpoint::parse(value));
}

bool acceptEndpoint(const std::string& value) {
    return multiplayer::Endpoint::parse(value).has_value();
}

// Stores the key in the form that toText gives, not as it was typed.
bool acceptServerKey(std::string& value) {
    const auto key = multiplayer::parsePublicKey(value);
    if (key)
        value = multiplayer::toText(*key);
    return key.has_value();
}

// The limit is in bytes, not characters: an accented letter in UTF-8 takes two or more.
bool acceptAccount(const std::string& value) {
    return !value.empty() && value.size() <= CloudFolder::kMaxAccountBytes;
}

// The level is the position of its name, so "warning" becomes "2". An unknown name is rewritten
// too, to "4", but the false result makes the rule refuse it.
bool acceptLogLevel(std::string& value) {
    constexpr std::array kNames = {"debug", "info", "warning", "error"};
    const auto found = std::ranges::find(kNames, value);
    value = std::to_string(found - kNames.begin());
    return found != kNames.end();
}

// Registers one option under its name and its environment variable. take_last lets a repeated
// option pass, with the last value winning, instead of failing. The option is returned so that the
// caller can add a rule or a dependency.
template <class T>
CLI::Option* addSetting(CLI::App& app, const std::string& name, const char* valueName, T& value,
                        const std::string& help) {
    return app.add_option("--" + name, value, help)->type_name(valueName)->envname(variableFor(name))->take_last();
}

void addPlayerOptions(CLI::App& app, Settings& settings) {
    const std::string tags = CLI::detail::join(kLanguageTags, " ");
    addSetting(app, "data", "DIR", settings.dataFolder, "The folder of the saves");
    addSetting(app, "assets", "DIR", settings.assetFolder, "The game's assets, if they are not beside the program");
    // transform and not check, since check would throw the rewritten text away and "ko" would
    // never reach the number field as 1.
    addSetting(app, "lang", "N", settings.language, "In place of the locale's language: 0 to 15, or one of\n" + tags)
        ->transform(rule("a number from 0 to 15 or one of " + tags, acceptLanguage));
    // Small letters pass as well, since Locale::choose turns them into capitals.
    addSetting(app, "country", "CODE", settings.country, "In place of the locale's country: the flag in a match")
        ->transform(rule("a two-letter country code", isCountryCode));
}

void addCloudOptions(CLI::App& app, Settings& settings) {
    CLI::Option* folder =
        addSetting(app, "cloud-dir", "DIR", settings.cloudFolder, "A folder through which computers share progress");
    CLI::Option* account =
        addSetting(app, "account", "ID", settings.account, "Whose progress that is; any name of your choice")
            ->transform(rule(fmt::format("a name of 1 to {} bytes", CloudFolder::kMaxAccountBytes), acceptAccount));
    // Each needs the other, so naming a folder without an account, or an account without a folder,
    // is a usage error.
    folder->needs(account);
    account->needs(folder);
}

void addServiceOptions(CLI::App& app, Settings& settings) {
    const CLI::Validator host = rule("an HTTPS host, as NAME or NAME:PORT", acceptHost);
    addSetting(app, "match-server", "HOST:PORT", settings.matchServer,
               "Where korvane-rooms listens; by default " + multiplayer::Endpoint{}.toString())
        ->transform(rule("of the form HOST:PORT", acceptEndpoint));
    addSetting(app, "match-server-key", "KEY", settings.matchServerKey,
               "The identity key that korvane-rooms prints at its start; then no other server is answered")
        ->transform(rule("64 hexadecimal digits", acceptServerKey));
    addSetting(app, "app-id", "ID", settings.matchAppId, "Only games with the same id meet on a match server");
    addSetting(app, "time-host", "HOST", settings.timeHost, "Answers /ts with the time; by default the system clock")
        ->transform(host);
    addSetting(app, "content-host", "HOST", settings.contentHost, "Serves the policy version and the more-games page")
        ->transform(host);
    addSetting(app, "policy-host", "HOST", settings.policyHost, "Serves the terms and the privacy policy")
        ->transform(host);
    addSetting(app, "ca-file", "FILE", settings.certificateFile, "Certificates to trust instead of the system's")
        ->check(CLI::ExistingFile.description(""));
}

void addDebugOptions(CLI::App& app, Settings& settings) {
    addSetting(app, "log-level", "LEVEL", settings.logLevel, "debug, info (the default), warning or error")
        ->transform(rule("one of debug, info, warning and error", acceptLogLevel));
    app.add_flag("--debug-keys", settings.debugKeys, "Pass the digit keys on; they cheat in the real-time game")
        ->envname(variableFor("debug-keys"));
}

std::string inXdgFolder(const char* variable, const char* belowHome, const char* name) {
    // A relative path in these variables is to be ignored.
    if (const std::string folder = environment(variable); folder.starts_with('/'))
        return fmt::format("{}/{}", folder, name);
    // With HOME as /home/me and XDG_DATA_HOME unset, the data folder is
    // /home/me/.local/share/korvane. Without HOME the result is empty, which withFolders reports
    // as an error for the data folder.
    const std::string home = environment("HOME");
    return home.empty() ? "" : fmt::format("{}/{}/{}", home, belowHome, name);
}

} // namespace

void addOptions(CLI::App& app, Settings& settings, const std::string& configFile) {
    app.set_version_flag("--version", KORVANE_VERSION);
    app.set_config("--config", configFile, "Settings as lines of name = value; flags and the environment win over it")
        ->type_name("FILE");
    app.config_formatter(std::make_shared<ConfigBelowEnvironment>());
    // A name in the file that matches no option is an error, so a misspelt setting does not go
    // unnoticed.
    app.allow_config_extras(CLI::config_extras_mode::error);
    addPlayerOptions(app, settings);
    addCloudOptions(app, settings);
    addServiceOptions(app, settings);
    addDebugOptions(app, settings);
}

// nullopt means that the program should go on; a number is its exit code. Success stands for
// requests such as --help and --version, which exit prints. Success and ConfigError both derive
// from ParseError, so the handler for ParseError has to stay last.
std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::Success& request) {
        return app.exit(request);
    } catch (const CLI::ConfigError& error) {
        fmt::print(stderr, "{}: in the config file: {} (see --help)\n", app.get_name(), error.what());
    } catch (const CLI::ParseError& error) {
        fmt::print(stderr, "{}: {} (see --help)\n", app.get_name(), error.what());
    }
    return kUsageError;
}

std::string defaultDataFolder() {
    return inXdgFolder("XDG_DATA_HOME", ".local/share", "korvane");
}

std::string defaultConfigFile() {
    return inXdgFolder("XDG_CONFIG_HOME", ".config", "korvane/korvane.conf");
}

std::string defaultAssetFolder() {
    // The link names the running program, so the result does not depend on the working directory:
    // PREFIX/bin/NAME gives PREFIX/assets. read_symlink throws if the link cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "assets";
}

} // namespace desktop
