/*
 * Checks the address rules at two levels. The first test asks only for the decision on each
 * address and opens nothing. The second carries the decision out with a callback that records what
 * it is given, and compares that record and the captured standard error with the expected ones.
 */
#include "platform/UrlRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using platform::UrlHandling;

TEST(UrlRules, OpensWebAddressesLogsStoreAddressesAndRefusesTheRest) {
    struct Case {
        std::string url;
        UrlHandling handling;
    };
    // An accepted scheme is not enough: a space, a newline, a semicolon or a NUL later in the
    // address refuses it, and the scheme must be in lower case. The last case passes its length,
    // 20 characters plus the NUL and the x, because a plain literal would end at the NUL.
    const Case cases[] = {
        {"https://example.org/privacy", UrlHandling::open},
        {"http://example.org", UrlHandling::open},
        {"market://search?q=pub:Vantrel", UrlHandling::logOnly},
        {"market://details?id=co.vantrel.game", UrlHandling::logOnly},
        {"", UrlHandling::refuse},
        {"file:///etc/passwd", UrlHandling::refuse},
        {"javascript:alert(1)", UrlHandling::refuse},
        {"HTTPS://example.org", UrlHandling::refuse},
        {"--help", UrlHandling::refuse},
        {"/usr/bin/xterm", UrlHandling::refuse},
        {"https://example.org/a b", UrlHandling::refuse},
        {"https://example.org/\n--x", UrlHandling::refuse},
        {"market://details?id=a;rm -rf ~", UrlHandling::refuse},
        {std::string("https://example.org/\0x", 22), UrlHandling::refuse},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        EXPECT_EQ(platform::urlHandlingFor(test.url), test.handling);
    }
}

// Every front end warns of what it does not open: a refusal is never only a diagnostic.
TEST(UrlRules, OpensWebAddressesAndWarnsOfStoreAddressesAndRefusals) {
    struct Case {
        std::string url;
        bool opened;
        std::string warning;
    };
    const Case cases[] = {
        {"https://example.org", true, ""},
        {"market://details?id=co.vantrel.game", false, "no store in this test: market://details?id=co.vantrel.game not opened\n"},
        {"javascript:alert(1)", false, "address not opened (only http, https and market addresses are): javascript:alert(1)\n"},
    };
    engine::setLogSink([](const std::string&) {});
    engine::setStandardErrorLevel(engine::LogLevel::warning);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        std::vector<std::string> opened;
        testing::internal::CaptureStderr();
        platform::openByUrlRules(test.url, {"here", "in this test", [&](const std::string& url) { opened.push_back(url); }});
        // Compared whole, so an empty `warning` means that nothing at all was written.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), test.warning);
        // Comparing lists also catches an address opened twice or altered on the way.
        EXPECT_EQ(opened, test.opened ? std::vector<std::string>{test.url} : std::vector<std::string>{});
    }
    // The checks in the loop are EXPECT, not ASSERT, so a failed case still reaches these resets.
    engine::setStandardErrorLevel(std::nullopt);
    engine::setLogSink(nullptr);
}

}  // namespace
