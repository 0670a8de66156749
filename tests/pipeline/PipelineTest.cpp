/*
 * Builds small sheets of assets in a temporary folder and checks the files, the number made and
 * the errors. Through the fixture, `expand` writes a sheet and expands it with the kit and the
 * texts, `make` builds the result, and `made` reads a file back. The builder keeps a record beside
 * its output, so a second `make` into the same folder tests what is made again, while another
 * folder name starts afresh.
 */
#include "Commands.h"
#include "Sheet.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <rig/Rig.h>
#include <webp/decode.h>

#include <set>

using namespace content;
using testing::Contains;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// Has one element of each kind that the tests build. The `{lang}` in the button's path gives one
// file for each number in `langs`, button_0.webp and button_7.webp.
constexpr const char* kEveryKind = R"x(
    <image path="button_{lang}.webp" size="200x60" langs="0 7"><button key="word" icon="gear"/></image>
    <image path="back.webp" size="40x30"><background/></image>
    <font path="font.fnt" size="20"/>
    <particles path="pop.plist" maxParticles="3" startColor="gold"/>
    <sound path="hiss.wav"><tone wave="noise" hz="900"/></sound>
    <skeleton path="spin">
      <part name="dot" size="8x6"><ball/></part>
      <animation name="go">
        <bone rotate="90" alpha=".5" delay="1"><slot part="dot" move="0: 0 0; 1+1: 20 0"/></bone>
      </animation>
    </skeleton>)x";

class Pipeline : public testing::Test {
protected:
    // The German word is far too long for a button 200 wide, and "other" has no German text; the
    // test of the text checks relies on both.
    Pipeline() {
        writeFile(m_folder / "texts/en.txt", "word = Go\nother = Stop");
        writeFile(m_folder / "texts/de.txt", "word = Donaudampfschifffahrtsgesellschaft");
    }

    pugi::xml_document expand(const std::string& body) {
        writeFile(m_folder / "sheet.xml", "<sheet>\n" + body + "</sheet>");
        return expandSheet(m_folder / "sheet.xml", CONTENT_FOLDER "/kit", Texts(m_folder / "texts"));
    }

    // Returns how many assets were made, 0 when all were up to date. The record's folder is named
    // after `into`, so builds into different folders do not share records.
    size_t make(const std::string& body, const std::string& into = "out") {
        return build(expand(body), m_folder / into, m_folder / (into + "-records/sheet.txt"), "1");
    }

    std::string made(const fs::path& path) { return readFile(m_folder / "out" / path); }

    bool hasAlpha(const fs::path& path) {
        const std::string bytes = made(path);
        WebPBitstreamFeatures features{};
        EXPECT_EQ(WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &features),
                  VP8_STATUS_OK);
        return features.has_alpha;
    }

    support::TempFolder m_temporary;
    // Declared after `m_temporary`, whose path it is initialized from.
    fs::path m_folder = m_temporary.path();
};

TEST_F(Pipeline, TheSameSourcesGiveTheSameBytes) {
    // Two buttons, one background, one font, one particle effect, one sound and one skeleton make
    // seven; an asset that has several files counts once.
    ASSERT_EQ(make(kEveryKind), 7u);
    make(kEveryKind, "again");
    for (const auto& file : fs::directory_iterator(m_folder / "again"))
        EXPECT_TRUE(readFile(file) == made(file.path().filename())) << file;
}

TEST_F(Pipeline, OnlyWhatChangedIsMadeAgain) {
    make(kEveryKind);
    // The blank lines move every element down in the sheet, which must not count as a change.
    EXPECT_EQ(make(std::string("\n\n") + kEveryKind), 0u);

    writeFile(m_folder / "texts/de.txt", "word = Los");
    fs::remove(m_folder / "out/font.png");
    // The German button is made again for its new text, and the font because one of its files is
    // gone.
    EXPECT_EQ(make(kEveryKind), 2u);

    // A new path counts as a new asset, and the file under the old path has to go.
    EXPECT_EQ(make(replaceAll(kEveryKind, "back.webp", "front.webp")), 1u);
    EXPECT_FALSE(fs::exists(m_folder / "out/back.webp"));
}

TEST_F(Pipeline, OpaqueImagesHaveNoAlphaChannel) {
    make(kEveryKind);
    EXPECT_FALSE(hasAlpha("back.webp"));
    EXPECT_TRUE(hasAlpha("button_0.webp"));
}

TEST_F(Pipeline, AnAnimationPlaysAsItWasWritten) {
    make(kEveryKind);
    const auto spin = rig::parse(made("spin.json"), made("spin.atlas"));
    ASSERT_TRUE(spin);
    const rig::Animation& go = spin->animations.at("go");
    // The bone's delay of 1 plus the last key of the move, at 1+1 = 2, gives 3.
    EXPECT_EQ(go.duration, 3);

    std::vector<rig::BonePose> pose;
    rig::pose(*spin, go, "", 0.5f, pose);
    // At 0.5 the delay of 1 has not passed yet, so nothing is shown.
    EXPECT_EQ(pose.at(1).region, nullptr);
    rig::pose(*spin, go, "", 2, pose);
    ASSERT_NE(pose[1].region, nullptr);
    EXPECT_EQ(pose[1].region->height, 6);
    // At 2 the move has run for 1 of its 2 seconds and stands at 10 of 20 along x. The turn by 90
    // degrees brings that onto the y axis, at -10.
    EXPECT_NEAR(pose[1].matrix.ty, -10, 1e-3);
    EXPECT_EQ(pose[1].color[3], 0.5f);
}

TEST_F(Pipeline, TheCheckFindsWhatATranslatorMustMend) {
    writeFile(m_folder / "texts/fr.txt", "word = \U000F0123\nwrod = Va");
    const auto findings = checkTexts(Texts(m_folder / "texts"));
    // A superset, as there may be other findings, for instance on the text that French lacks as
    // well.
    EXPECT_THAT(findings, testing::IsSupersetOf({"de: untranslated: other", "fr: not in en.txt: wrod",
                                                 "fr: no font has every glyph: word"}));
    EXPECT_THAT(findings, testing::Not(Contains("de: untranslated: word")));
    // Exactly one label fails: the long German word, while "Go" fits the same button.
    EXPECT_THAT(checkLabels(expand(kEveryKind)), testing::ElementsAre(HasSubstr("word in button_7.webp")));
}

TEST_F(Pipeline, NothingIsWrittenOrRemovedOutsideTheAssetsFolder) {
    const std::string outside = (m_folder / "victim.webp").string();
    // Each call starts with no records and an untouched victim, then expects the build to fail.
    // With `record` given, a record of that name lists the path `recorded`.
    const auto fails = [&](const std::string& asset, const std::string& record, const std::string& recorded) {
        SCOPED_TRACE(asset + record);
        fs::remove_all(m_folder / "records");
        writeFile(m_folder / "victim.webp", "kept");
        if (!record.empty())
            writeFile(m_folder / "records" / record, "0123456789abcdef " + recorded + "\n");
        const auto build = [&] {
            // The first image is a good one. It shows that the paths are checked before anything
            // is written, since the "out" folder is not among the names allowed below.
            content::build(expand("<image path='inside.webp' size='9'/>" + asset), m_folder / "out",
                           m_folder / "records/sheet.txt", "1");
        };
        EXPECT_THAT(build, ThrowsMessage<Error>(HasSubstr("outside the assets folder")));
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(m_folder))
            left.insert(entry.path().filename());
        EXPECT_THAT(left, testing::IsSubsetOf({"texts", "sheet.xml", "victim.webp", "records"}));
        EXPECT_EQ(readFile(m_folder / "victim.webp"), "kept");
    };
    // These climb out directly, climb out by way of a subfolder, are absolute, are empty, or lead
    // back to the assets folder itself. `c_str` gives all the entries one type, which the list
    // needs.
    for (const std::string path : {"../victim.webp", "deep/../../victim.webp", outside.c_str(), "", "deep/.."}) {
        fails("<image path='" + path + "' size='9'/>", "", "");
        // A skeleton's path has no extension, as the builder adds those of its files.
        fails("<skeleton path='" + replaceAll(path, ".webp", "") + "'><part name='a' size='8'/></skeleton>", "", "");
    }
    // The files of a record are removed when the sheet no longer makes them, and other sheets' records are read for
    // the files that they keep.
    for (const std::string path : {"../victim.webp", outside.c_str()}) {
        // First the sheet's own record names the path, then that of another sheet.
        fails("", "sheet.txt", path);
        fails("", "other.txt", path);
    }
}

TEST_F(Pipeline, AFaultIsReportedWithItsPlace) {
    const auto image = [](const std::string& body) { return "<image path='a.webp' size='9'>" + body + "</image>"; };
    const auto animation = [](const std::string& body) {
        return "<skeleton path='a'><animation name='a'>" + body + "</animation></skeleton>";
    };
    const std::pair<std::string, const char*> cases[]{
        {image("<rect>"), "mismatch"},
        {image("<buton/>"), "unknown element 'buton'"},
        {image("<button colour='gold'/>"), "no parameter 'colour'"},
        {image("<rect fill='goldd'/>"), "unknown name 'goldd'"},
        {image("<rect x='1/0'/>"), "not a finite number"},
        {image("<label key='absent'/>"), "no text 'absent'"},
        {image("") + image(""), "made twice"},
        {"<image path='a.webp'/>", "size of 0x0"},
        {animation("<slot part='nose'/>"), "unknown part 'nose'"},
        {animation("<bone alpha='1: 0; 0: 1'/>"), "out of order"},
        {animation("<bone alpha='1 wobble: 0'/>"), "unknown easing"},
    };
    for (const auto& fault : cases)
        EXPECT_THAT([&] { make(fault.first); },
                    ThrowsMessage<Error>(testing::AllOf(HasSubstr("sheet.xml:2"), HasSubstr(fault.second))));
}

} // namespace
