/*
 * Two tables of texts are run through the two parsers of the promotion rules, which turn a text
 * into a value and need no fixture. The rows cover short, malformed and overlong input, because a
 * parser must return a result for each of them. A failing row is named by its trace.
 */
#include "app/PromotionRules.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

// An empty optional means that the text ended before the field, while false or 0 means that the
// field was there with an empty or unreadable value. Identifiers have no such difference: a
// missing one is an empty string.
struct RulesCase {
    const char* name;
    std::string text;
    std::optional<bool> privacyAlways, privacyOnce;
    std::optional<int> useCase, load, show;
    std::array<std::string, 4> stripGameIds;
    std::string adGameId;
};

// Position decides and the key is ignored: fields one to six give the two switches, the three
// numbers and the identifiers, and field eight the game identifier. A value starts after the first
// "=", so "ad=id=with=equals" gives "id=with=equals". A field without "=" still takes its
// position: in "p=on|broken|u=9" the second switch is false and useCase is 9.
const RulesCase rulesCases[] = {
    {"every field", "p=on|q=off|u=3|l=7|s=2|ids=a.one,a.two,a.three,a.four|x=kept|ad=game.ad|y=kept", true, false, 3, 7, 2,
     {"a.one", "a.two", "a.three", "a.four"}, "game.ad"},
    {"fewer fields", "p=off|q=on|u=4", false, true, 4, std::nullopt, std::nullopt, {}, ""},
    {"a field without =", "p=on|broken|u=9", true, false, 9, std::nullopt, std::nullopt, {}, ""},
    {"empty values", "p=|q=|u=|l=|s=|ids=|x=|ad=", false, false, 0, 0, 0, {}, ""},
    {"fewer identifiers", "p=on|q=on|u=1|l=1|s=1|ids=only.one,two", true, true, 1, 1, 1, {"only.one", "two", "", ""}, ""},
    {"value with = inside", "p=on|q=on|u=1|l=1|s=1|ids=a|x=|ad=id=with=equals", true, true, 1, 1, 1, {"a", "", "", ""},
     "id=with=equals"},
    {"nine fields at most", "a=on|b=on|c=1|d=2|e=3|f=g|g=h|h=ad|i=9|j=ten|k=eleven", true, true, 1, 2, 3, {"g", "", "", ""},
     "ad"},
    {"numbers read as C reads them", "a=on|b=on|c= 12abc|d=-5|e=x", true, true, 12, -5, 0, {}, ""},
    {"a number out of range is limited", "a=on|b=on|c=99999999999", true, true, 2147483647, std::nullopt, std::nullopt, {}, ""},
};

TEST(PromotionRules, RulesTextIsReadByPositionWithoutReadingPastWhatIsThere) {
    for (const RulesCase& test : rulesCases) {
        SCOPED_TRACE(test.name);
        PromotionRules rules = parsePromotionRules(test.text);
        EXPECT_EQ(rules.privacyAlways, test.privacyAlways);
        EXPECT_EQ(rules.privacyOnce, test.privacyOnce);
        EXPECT_EQ(rules.useCase, test.useCase);
        EXPECT_EQ(rules.load, test.load);
        EXPECT_EQ(rules.show, test.show);
        EXPECT_EQ(rules.stripGameIds, test.stripGameIds);
        EXPECT_EQ(rules.adGameId, test.adGameId);
    }
}

TEST(PromotionRules, ExitGameIdsLoseTheirMarkersWhereTheyAreThere) {
    struct Case {
        const char* name;
        std::string text;
        std::array<std::string, 4> ids;
    };
    // Text from the closing marker on is dropped, so the img part of the first row never reaches
    // the fourth identifier. Either marker may be missing, and places without an identifier stay
    // empty.
    const Case cases[] = {
        {"well formed", "<ids>one,two,three,four</ids>,<img>sheet</img>", {"one", "two", "three", "four"}},
        {"no markers", "one,two,three,four", {"one", "two", "three", "four"}},
        {"no closing marker", "<ids>one,two,three,four", {"one", "two", "three", "four"}},
        {"fewer than four", "<ids>one,two</ids>", {"one", "two", "", ""}},
        {"empty", "", {"", "", "", ""}},
        {"markers only", "<ids></ids>", {"", "", "", ""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(parseExitGameIds(test.text), test.ids);
    }
}

}  // namespace
