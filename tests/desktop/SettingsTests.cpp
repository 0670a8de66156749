/*
 * Checks how flags, environment variables and the configuration file end up in one settings
 * object, and how bad values are reported. `parse` sends a made-up command line through
 * `addOptions` and `parseCommandLine` and returns what went to standard error, so an empty string
 * means success. `m_settings` carries over between calls within a test.
 */
#include "desktop/Settings.h"
#include "support/TempFolder.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class Settings : public testing::Test {
protected:
    // The environment belongs to the whole process, so a variable left set would leak into the
    // next test. The destructor also runs after a failed ASSERT.
    ~Settings() override {
        unsetenv("KORVANE_APP_ID");
        unsetenv("KORVANE_LANG");
    }

    // Returns the complaint.
    std::string parse(std::vector<const char*> arguments) {
        CLI::App app("", "korvane");
        desktop::addOptions(app, m_settings, m_strConfig);
        arguments.insert(arguments.begin(), "korvane");
        testing::internal::CaptureStderr();
        const std::optional<int> status = desktop::parseCommandLine(app, std::ssize(arguments), arguments.data());
        const std::string complaint = testing::internal::GetCapturedStderr();
        // A non-zero status and a complaint must come together; no status at all counts as zero
        // here.
        EXPECT_EQ(status.value_or(0) != 0, !complaint.empty());
        return complaint;
    }

    support::TempFolder m_folder;
    // Built from `m_folder`, which must therefore be declared first. A test that writes no file
    // here still parses without complaint, unlike one that names a missing file with `--config`.
    std::string m_strConfig = m_folder.path("korvane.conf");
    desktop::Settings m_settings;
};

TEST_F(Settings, FlagsWinOverTheEnvironmentAndThatOverTheFile) {
    support::writeFile(m_strConfig, "lang = ko\napp-id = file\ntime-host = https://time.test:8443/\n"
                                    "log-level = error\ndebug-keys = true\n");
    setenv("KORVANE_APP_ID", "environment", 1);
    setenv("KORVANE_LANG", "2", 1);

    // The language is given three times, as ko, 2 and de, and the flag's de must win as 7. The app
    // id has no flag, so the environment beats the file, and the remaining values come from the
    // file alone.
    ASSERT_EQ(parse({"--lang", "de"}), "");
    EXPECT_EQ(m_settings.language, 7);
    EXPECT_EQ(m_settings.matchAppId, "environment");
    EXPECT_EQ(m_settings.timeHost, "time.test:8443");
    EXPECT_EQ(m_settings.logLevel, engine::log::Level::Error);
    EXPECT_TRUE(m_settings.debugKeys);
}

TEST_F(Settings, TheServerKeyIsReadInEitherCaseAndKeptInOne) {
    const std::string key(64, 'A');
    ASSERT_EQ(parse({"--match-server-key", key.c_str()}), "");
    EXPECT_EQ(m_settings.matchServerKey, std::string(64, 'a'));
}

TEST_F(Settings, ABadValueIsNamedWhereverItComesFrom) {
    const std::pair<const char*, const char*> kBad[] = {
        {"--lang", "16"},           {"--country", "../"},
        {"--match-server", "host"}, {"--time-host", "http://plain.test"},
        {"--policy-host", "a:b"},   {"--content-host", "user@host/path"},
        {"--log-level", "loud"},    {"--ca-file", "/no/such/file"},
        {"--config", "/no/such"},   {"--match-server-key", "3f9a"},
    };
    for (const auto& [flag, value] : kBad)
        EXPECT_THAT(parse({flag, value}), HasSubstr(value));

    support::writeFile(m_strConfig, "langauge = 1\n");
    EXPECT_THAT(parse({}), HasSubstr("langauge"));
    // Emptied so that the misspelt key cannot cause the next complaint, which has to come from the
    // environment.
    support::writeFile(m_strConfig, "");
    setenv("KORVANE_LANG", "tlh", 1);
    EXPECT_THAT(parse({}), HasSubstr("tlh"));
}

} // namespace
