/*
 * Checks the text rules for device addresses and link URLs with two tables and one parameterised
 * test for each. An address goes through a validator and a normaliser, which must agree on what is
 * acceptable. A URL is parsed into a scheme with its own fields, compared with the row, then
 * written out and parsed again to prove that nothing is lost. A last test maps parsed schemes to
 * link kinds.
 */
#include <gtest/gtest.h>

#include "links/DeviceAddress.h"
#include "links/LinkUrl.h"

namespace korvo::links {
namespace {

struct AddressCase {
    const char* text;
    bool valid;
    const char* normalised;  // when valid
};

class DeviceAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(DeviceAddressTest, ValidatesAndNormalises) {
    const AddressCase& c = GetParam();
    // Decoding as UTF-8 keeps the full-width digit of the last row as one character, so the test
    // covers a digit outside ASCII and not a run of stray Latin letters.
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ValidateDeviceAddress(text), c.valid) << c.text;
    const auto normalised = NormaliseDeviceAddress(text);
    // This has to stop the test on a mismatch, because the value is dereferenced below.
    ASSERT_EQ(normalised.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(*normalised, QString::fromUtf8(c.normalised));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DeviceAddressTest,
    testing::Values(AddressCase{"192.168.16.254", true, "192.168.16.254"},
                    AddressCase{"0.0.0.0", true, "0.0.0.0"},
                    AddressCase{"255.255.255.255", true, "255.255.255.255"},
                    AddressCase{"192.168..1", true, "192.168.0.1"},  // empty octet is 0
                    AddressCase{"...", true, "0.0.0.0"}, AddressCase{"1.2.3.", true, "1.2.3.0"},
                    AddressCase{"010.001.2.3", true, "10.1.2.3"},
                    AddressCase{"192.168.1", false, ""},             // two dots
                    AddressCase{"1.2.3.4.5", false, ""},             // four dots
                    AddressCase{"192.168.1.256", false, ""},         // last octet above 255
                    AddressCase{"256.1.1.1", false, ""},             // an inner octet above 255
                    AddressCase{"1.2.3.99999999999999", false, ""},  // no overflow
                    AddressCase{"", false, ""}, AddressCase{" 1.2.3.4", false, ""},
                    AddressCase{"1.2.3.4 ", false, ""}, AddressCase{"a.b.c.d", false, ""},
                    AddressCase{"1.2.3.-4", false, ""},
                    AddressCase{"１.2.3.4", false, ""}));  // full-width digit

// In rows that must fail, only text and ok are used; the other fields are fillers, as are target
// and number for usb.
struct UrlCase {
    const char* text;
    bool ok;
    LinkScheme scheme;
    const char* target;  // host, port path or sim name
    int number;          // tcp port or baud
};

class LinkUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(LinkUrlTest, Parses) {
    const UrlCase& c = GetParam();
    const LinkUrlResult result = ParseLinkUrl(QString::fromUtf8(c.text));
    ASSERT_EQ(result.url.has_value(), c.ok) << c.text << " " << result.error.toStdString();
    if (!c.ok) {
        // A refused URL must come with a message, not just an empty result.
        EXPECT_FALSE(result.error.isEmpty());
        return;
    }
    const LinkUrl& url = *result.url;
    EXPECT_EQ(url.scheme, c.scheme);
    const QString target = QString::fromUtf8(c.target);
    // Each scheme fills its own fields, so only those are compared. A sim link has no number to
    // check.
    switch (url.scheme) {
        case LinkScheme::Tcp:
            EXPECT_EQ(url.host, target);
            EXPECT_EQ(url.port, c.number);
            break;
        case LinkScheme::Serial:
            EXPECT_EQ(url.serialPort, target);
            EXPECT_EQ(url.baud, c.number);
            break;
        case LinkScheme::Sim:
            EXPECT_EQ(url.simName, target);
            break;
        case LinkScheme::Usb:
            break;
    }
    // The canonical text reads back to the same link.
    EXPECT_EQ(ParseLinkUrl(ToString(url)).url, url) << ToString(url).toStdString();
}

// A missing tcp port becomes 8080 and a missing baud 115200; ports run from 1 to 65535. The scheme
// ignores case, and a lone slash after the host is accepted but a path or query is not. Serial
// URLs have three slashes because the host must be empty. The path keeps its leading slash for
// /dev names but loses it for COM3. Baud values need only be positive numbers here, as the 14400
// row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkUrlTest,
    testing::Values(UrlCase{"tcp://192.168.16.254", true, LinkScheme::Tcp, "192.168.16.254", 8080},
                    UrlCase{"tcp://127.0.0.1:9000", true, LinkScheme::Tcp, "127.0.0.1", 9000},
                    UrlCase{"TCP://localhost:1/", true, LinkScheme::Tcp, "localhost", 1},
                    UrlCase{"  tcp://10.0.0.1:8080  ", true, LinkScheme::Tcp, "10.0.0.1", 8080},
                    UrlCase{"tcp://", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"tcp://1.2.3.4:0", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"tcp://1.2.3.4:65536", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"tcp://1.2.3.4:80x", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"tcp://1.2.3.4/path", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"tcp://1.2.3.4?x=1", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"serial:///dev/ttyUSB0?baud=115200", true, LinkScheme::Serial,
                            "/dev/ttyUSB0", 115200},
                    UrlCase{"serial:///dev/ttyS1", true, LinkScheme::Serial, "/dev/ttyS1", 115200},
                    UrlCase{"serial:///dev/pts/3?baud=14400", true, LinkScheme::Serial,
                            "/dev/pts/3", 14400},  // refused later by the serial link
                    UrlCase{"serial:///COM3?baud=9600", true, LinkScheme::Serial, "COM3", 9600},
                    UrlCase{"serial://", false, LinkScheme::Serial, "", 0},
                    UrlCase{"serial://host/dev/ttyS0", false, LinkScheme::Serial, "", 0},
                    UrlCase{"serial:///dev/ttyS0?baud=fast", false, LinkScheme::Serial, "", 0},
                    UrlCase{"serial:///dev/ttyS0?baud=-9600", false, LinkScheme::Serial, "", 0},
                    UrlCase{"serial:///dev/ttyS0?parity=odd", false, LinkScheme::Serial, "", 0},
                    UrlCase{"usb://", true, LinkScheme::Usb, "", 0},
                    UrlCase{"usb://device", false, LinkScheme::Usb, "", 0},
                    UrlCase{"sim://", true, LinkScheme::Sim, "", 0},
                    UrlCase{"sim://demo", true, LinkScheme::Sim, "demo", 0},
                    UrlCase{"ftp://host", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"192.168.16.254", false, LinkScheme::Tcp, "", 0},
                    UrlCase{"", false, LinkScheme::Tcp, "", 0}));

TEST(LinkUrlKind, MapsSchemesToLinkKinds) {
    EXPECT_EQ(KindOf(*ParseLinkUrl(u"tcp://1.2.3.4").url), LinkKind::Network);
    EXPECT_EQ(KindOf(*ParseLinkUrl(u"serial:///dev/ttyS0").url), LinkKind::Serial);
    EXPECT_EQ(KindOf(*ParseLinkUrl(u"usb://").url), LinkKind::Usb);
    // A sim link counts as Network, just like tcp, so code that has to tell them apart must look
    // at the scheme.
    EXPECT_EQ(KindOf(*ParseLinkUrl(u"sim://").url), LinkKind::Network);
}

}  // namespace
}  // namespace korvo::links
