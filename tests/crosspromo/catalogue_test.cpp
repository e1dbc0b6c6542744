// The catalogue reader's rules on small texts, the safe cache file names, the button colours and
// the language keys.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crosspromo/LanguageHelper.h"
#include "crosspromo/PromoCatalogue.h"
#include "crosspromo/UI/HtmlColor.h"

namespace {

using CrossPromoSystem::Catalogue;
using CrossPromoSystem::CROSS_TYPE;
using CrossPromoSystem::PromoCatalogue;

// Reads a text that the caller expects to be valid. A refusal is reported with its reason and
// text, and an empty catalogue is returned so that the caller does not reach into an empty
// optional.
Catalogue Read(const std::string& text) {
    std::string error;
    auto c = PromoCatalogue::Read(text, error);
    EXPECT_TRUE(c) << error << " in " << text;
    return c.value_or(Catalogue());
}

// Separates three answers: an id, an empty text when the language is there but its first entry
// gives no id, and no value when no usable language node exists.
TEST(PromoCatalogueTest, CatalogueIdIsTheFirstEntryOfTheFirstNonEmptyGroup) {
    struct Case {
        std::string text, language;
        std::optional<std::string> id;
    };
    // A missing language falls back to English, so FR finds the EN entry "1". With DE asked for
    // and just FR present there is no fallback left, and a top level that is an array or a string
    // has no languages, so these give nullopt. Empty groups are skipped: in the first row the
    // answer is "5", from the second group.
    const Case cases[] = {
        {R"({"EN":[[],[{"id":"5","type":"SMALL"},{"id":"6"}]]})", "EN", "5"},
        {R"({"EN":{"g1":{},"g2":{"e":{"id":"8"}}}})", "EN", "8"},  // objects keep their order
        {R"({"EN":[[{"id":"1"}]],"DE":[[{"id":"2"}]]})", "DE", "2"},
        {R"({"EN":[[{"id":"1"}]]})", "FR", "1"},
        {R"({"EN":[]})", "EN", ""},
        {R"({"EN":[[{"name":"no id"}]]})", "EN", ""},
        {R"({"EN":[[17]]})", "EN", ""},
        {R"({"EN":"text"})", "EN", ""},
        {R"({"FR":[[{"id":"1"}]]})", "DE", std::nullopt},
        {R"([1,2,3])", "EN", std::nullopt},
        {R"("plain")", "EN", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PromoCatalogue::CatalogueId(Read(c.text), c.language), c.id) << c.text;
}

TEST(PromoCatalogueTest, EntryOfAKindIsTheFirstTypedOneOfThatKind) {
    // The first group holds decoys: an entry without a type, a bare number and an entry whose type
    // is a number. The search must step over them without failing and go on to the second group.
    const Catalogue cat = Read(R"({"EN":[
        [{"id":"0","name":"untyped"}, 5, {"type":7,"id":"bad type"}],
        [{"type":"Small","id":"1","name":"In","appUrl":"https://s/a?x=1&device_id=abc",
          "btnColor":"FF0000","title":["t1",2,"t2"]},
         {"type":"BIG","id":"2","name":"Inter","appUrl":"market://details?id=p",
          "btnColor":"00FF00","btnTextColor":"000","callToAction":"GO","videoUrl":"http://v/x.mp4",
          "packageName":"p"}]]})");
    std::string key;
    // Picks the node of the language first; FindEntry then searches within that node and not the
    // whole catalogue.
    const Catalogue* node = PromoCatalogue::LanguageNode(cat, "EN", key);
    ASSERT_TRUE(node);
    auto in = PromoCatalogue::FindEntry(*node, CROSS_TYPE::INCUT, "EN", "dev");
    ASSERT_TRUE(in);
    // The type "Small" matches in mixed case. The untyped entry "0" comes earlier but is not taken
    // for an in-cut.
    EXPECT_EQ(in->Id, "1");
    EXPECT_EQ(in->AppUrl, "https://s/a?x=1&device_id=abc");  // already carries an id
    EXPECT_EQ(in->BtnColor, "");                             // in-cuts carry no colours
    // The number 2 in the title list is dropped and the texts around it close up.
    EXPECT_EQ(in->Title, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(in->Type, CROSS_TYPE::INCUT);

    auto inter = PromoCatalogue::FindEntry(*node, CROSS_TYPE::INTER, "EN", "dev");
    ASSERT_TRUE(inter);
    EXPECT_EQ(inter->Id, "2");
    // The address carried no device id, so the one passed in is appended. The in-cut's address
    // above already had one and stays untouched, which avoids a second id.
    EXPECT_EQ(inter->AppUrl, "market://details?id=p&device_id=dev");
    EXPECT_EQ(inter->BtnColor, "00FF00");
    EXPECT_EQ(inter->BtnTxtColor, "000");
    EXPECT_EQ(inter->CallToAction, "GO");
    EXPECT_EQ(inter->VideoUrl, "http://v/x.mp4");
    EXPECT_TRUE(inter->Title.empty());

    // An entry without a type is not found as an interstitial here, unlike in Rewrite, which does
    // count it as one.
    EXPECT_FALSE(
        PromoCatalogue::FindEntry(Read(R"([[{"id":"0"}]])"), CROSS_TYPE::INTER, "EN", "d"));
}

// Writes one entry's values back over the catalogue. The group mixes a typed interstitial, an
// untyped entry and an in-cut, to show which of them are touched.
TEST(PromoCatalogueTest, RewriteSetsEveryEntryOfTheKindAndOnlyExistingTitles) {
    Catalogue cat = Read(R"({"EN":[[{"type":"BIG","id":"1","title":["a","b","c"]},
        {"id":"2"},{"type":"SMALL","id":"3","name":"keep"}]]})");
    CrossPromoSystem::AdData entry;
    entry.Id = "1";
    entry.Name = "New";
    entry.AppUrl = "https://s&device_id=d";
    entry.Title = {"x", "y"};
    entry.BtnColor = "123";
    ASSERT_TRUE(PromoCatalogue::Rewrite(cat, "EN", entry));
    const auto& group = cat["EN"][0];
    EXPECT_EQ(group[0]["name"], "New");
    // The entry brings two titles for three places: "x" and "y" replace the first two, and "c"
    // stays because there is nothing to put there.
    EXPECT_EQ(group[0]["title"], Catalogue::parse(R"(["x","y","c"])"));
    EXPECT_EQ(group[0]["btnColor"], "123");
    EXPECT_EQ(group[1]["name"], "New");  // no type counts as an interstitial here
    EXPECT_EQ(group[1]["appUrl"], "https://s&device_id=d");
    EXPECT_EQ(group[2]["name"], "keep");
    EXPECT_FALSE(PromoCatalogue::Rewrite(cat, "FR", entry) && !cat.contains("EN"));
    Catalogue other = Read(R"({"DE":[]})");
    // This catalogue has neither French nor English, so there is no node to write to and the call
    // reports false.
    EXPECT_FALSE(PromoCatalogue::Rewrite(other, "FR", entry));
}

TEST(PromoCatalogueTest, TextsThatAreNoCatalogueAreRefused) {
    std::string error;
    // Covers a text that breaks off, one that is not JSON, an empty one, and nesting that is too
    // deep. The 65 brackets are balanced and would parse as JSON, so depth alone is the reason to
    // refuse them.
    for (const std::string& bad :
         {std::string("{\"EN\":"), std::string("not json"), std::string(),
          std::string(65, '[') + std::string(65, ']'), "{\"a\":" + std::string(100, '{')}) {
        EXPECT_FALSE(PromoCatalogue::Read(bad, error)) << bad.substr(0, 30);
        EXPECT_FALSE(error.empty());
    }
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(PromoCatalogue::Read("{\"EN\":\"" + std::string(200, '[') + "\"}", error));
    // 64 levels are accepted and 65 refused above, which fixes the limit at exactly 64.
    EXPECT_TRUE(PromoCatalogue::Read(std::string(64, '[') + std::string(64, ']'), error));
}

TEST(PromoCatalogueTest, SafePartsAreFileNameComponentsAndStayDistinct) {
    // The length is given because a string built from the literal alone would end at the zero byte
    // and hold just "a".
    const std::string nul("a\0b", 3);
    // The parts are chosen to collide under a careless rule. Were "%" left as it is, "a/b" would
    // become "a%2Fb" and equal the part after it. The long runs of x differ only past the size
    // limit, so simply cutting them would make them the same.
    const std::vector<std::string> parts = {"7",
                                            "Rail Rush",
                                            "..",
                                            ".",
                                            "a/b",
                                            "a%2Fb",
                                            "a\\b",
                                            nul,
                                            "a b",
                                            std::string(300, 'x'),
                                            std::string(300, 'x') + "y",
                                            std::string(299, 'x'),
                                            "\x01\x7f",
                                            "CON",
                                            "é",
                                            "ü",
                                            "\xff",
                                            "\x80",
                                            ""};
    std::set<std::string> seen;
    for (const std::string& p : parts) {
        const std::string safe = PromoCatalogue::SafePart(p);
        EXPECT_LE(safe.size(), 64u) << p;
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for bytes from 0x80 up.
        for (char c : safe)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                        c == '%' || c == '~')
                << p;
        EXPECT_NE(safe, "..");
        // insert() reports false in second when the name is already in the set, so two parts that
        // map to one cache file fail here.
        EXPECT_TRUE(seen.insert(safe).second) << "two parts share " << safe;
    }
    EXPECT_EQ(PromoCatalogue::SafePart("Rail Rush"), "Rail%20Rush");
    // "ë" is the two bytes C3 AB in UTF-8 and gives "%C3%AB". Reading them as signed chars would
    // spoil the hex digits. The hyphen is allowed and stays.
    EXPECT_EQ(PromoCatalogue::SafePart("Zoë-ü"), "Zo%C3%AB-%C3%BC");  // each byte, unsigned
    EXPECT_EQ(PromoCatalogue::SafePart("7"), "7");
    // Each dot becomes %2E and the slash %2F, so the name cannot climb out of its folder. The "x"
    // is the last letter of the part, and "adinfo.json" is the suffix.
    EXPECT_EQ(PromoCatalogue::CatalogueFileName("../x"), "%2E%2E%2Fxadinfo.json");
}

// A long member is cut to the byte limit on a character boundary, so the catalogue still writes
// as UTF-8 (the writer throws on a split character).
TEST(PromoCatalogueTest, LongMembersAreCutOnACharacterBoundary) {
    struct Case {
        const char* where;
        std::string text;
        size_t max;
        std::string cut;
    };
    // Sample characters of two, three and four bytes, written as bytes so that the cut positions
    // below can be counted.
    const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac", face = "\xf0\x9f\x98\x80";
    // The limit counts bytes. "abc" plus the two-byte character is 5 bytes; a limit of 4 falls
    // between its two bytes, so the cut moves back to "abc". The three-byte character after "a"
    // ends exactly at 4 and is kept. When the first character alone is too long, the result is
    // empty.
    const Case cases[] = {
        {"ASCII that fits", "abcd", 4, "abcd"},
        {"ASCII", "abcde", 4, "abcd"},
        {"after a two-byte character", "ab" + e, 4, "ab" + e},
        {"inside a two-byte character", "abc" + e, 4, "abc"},
        {"after a three-byte character", "a" + euro, 4, "a" + euro},
        {"after its first byte", "ab" + euro, 4, "ab"},
        {"after its second byte", "a" + euro + "x", 3, "a"},
        {"after a four-byte character", face + "x", 4, face},
        {"after its third byte", "a" + face, 4, "a"},
        {"after its first byte of four", "a" + face, 2, "a"},
        {"nothing left", e, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PromoCatalogue::Cut(c.text, c.max), c.cut) << c.where;

    // The reader's limit, with the cut inside a character: the entry writes back and reads again.
    const std::string name = std::string(PromoCatalogue::kMaxMemberChars - 1, 'n') + e + "tail";
    // The same long name serves as name and title. Its two-byte character starts one byte before
    // the limit, so its second byte falls outside and the whole character has to go, leaving
    // kMaxMemberChars - 1 letters.
    Catalogue cat = Read(R"({"EN":[[{"type":"BIG","id":"1","name":")" + name + R"(","title":[")" +
                         name + R"("]}]]})");
    auto entry = PromoCatalogue::FindEntry(cat["EN"], CROSS_TYPE::INTER, "EN", "d");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Name, std::string(PromoCatalogue::kMaxMemberChars - 1, 'n'));
    EXPECT_EQ(entry->Title, std::vector<std::string>{entry->Name});
    // Puts the shortened name and title back into the catalogue, so that writing it out exercises
    // the cut texts.
    ASSERT_TRUE(PromoCatalogue::Rewrite(cat, "EN", *entry));
    std::string error;
    EXPECT_TRUE(PromoCatalogue::Read(PromoCatalogue::Write(cat), error)) << error;
}

TEST(HtmlColorTest, ThreeFourSixAndEightDigits) {
    struct Case {
        const char* text;
        bool ok;
        engine::Color color;
    };
    // In the short forms each digit is doubled: "#0F08" reads as 00 FF 00 88, an alpha of 136 /
    // 255, about 0.53. Alpha comes last and is 1 when left out. The "#" is required, other digit
    // counts are refused, and so is a trailing space.
    const Case cases[] = {
        {"#F00", true, {1, 0, 0, 1}},
        {"#0F08", true, {0, 1, 0, 0x88 / 255.0f}},
        {"#336699", true, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
        {"#33669980", true, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0x80 / 255.0f}},
        {"#abcdef", true, {0xab / 255.0f, 0xcd / 255.0f, 0xef / 255.0f, 1}},
        {"#", false, {}},
        {"#12", false, {}},
        {"#12345", false, {}},
        {"#1234567", false, {}},
        {"#GG0000", false, {}},
        {"336699", false, {}},
        {"#336699 ", false, {}},
    };
    for (const Case& c : cases) {
        // Starts from a colour that no row expects, so a failed parse that still writes to it is
        // noticed.
        engine::Color out(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(CrossPromoSystem::UI::TryParseHtmlColor(c.text, out), c.ok) << c.text;
        const engine::Color want = c.ok ? c.color : engine::Color(0.5f, 0.5f, 0.5f, 0.5f);
        // The tolerance is far below one colour step, 1 / 255 or about 0.004, so a channel that is
        // off by one fails.
        EXPECT_NEAR(out.r, want.r, 1e-5) << c.text;
        EXPECT_NEAR(out.g, want.g, 1e-5) << c.text;
        EXPECT_NEAR(out.b, want.b, 1e-5) << c.text;
        EXPECT_NEAR(out.a, want.a, 1e-5) << c.text;
    }
}

TEST(LanguageHelperTest, KnownLanguagesHaveTheirKeyOthersEnglish) {
    // Some keys are not today's usual language codes: Hebrew is IW and Indonesian IN, the older
    // forms, and Belarusian is BY. They have to match the catalogue's keys, so do not modernise
    // them. The whole name must match: "Chinese" has a key, while its simplified and traditional
    // variants fall back to English, as an empty name does.
    const std::pair<const char*, const char*> cases[] = {{"German", "DE"},
                                                         {"Hebrew", "IW"},
                                                         {"Indonesian", "IN"},
                                                         {"Belarusian", "BY"},
                                                         {"SerboCroatian", "SH"},
                                                         {"Chinese", "ZH"},
                                                         {"ChineseSimplified", "EN"},
                                                         {"ChineseTraditional", "EN"},
                                                         {"Unknown", "EN"},
                                                         {"", "EN"}};
    for (const auto& [language, code] : cases)
        EXPECT_EQ(CrossPromoSystem::LanguageHelper::CodeFor(language), code) << language;
}

}  // namespace
