#include "platform/UrlRules.h"

#include <gtest/gtest.h>

namespace {

using desktop::UrlHandling;

TEST(DesktopUrlOpener, OpensWebAddressesLogsStoreAddressesAndRefusesTheRest) {
    struct Case {
        std::string url;
        UrlHandling handling;
    };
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
        EXPECT_EQ(desktop::urlHandlingFor(test.url), test.handling);
    }
}

}  // namespace
