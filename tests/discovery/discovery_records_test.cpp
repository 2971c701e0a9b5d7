// Discovered-printer records: the shared flag, the name replacements of the
// editions and the dictionary that every discovery refills.
#include <gtest/gtest.h>

#include "DiscoveryTestPrint.h"

#include "core/AppState.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/DiscoveryText.h"

using UtilityMod::AvailablePrinter;

TEST(DiscoveryRecords, SharedOnlyForBonjourRecordsWithAtInTheDescription) {
    struct Case {
        const char* bonjour;
        const char* listName;
        bool shared;
    };
    // A record is shared only when its Bonjour backend is not blank, its ListName contains "@",
    // and the backend lacks the RioUsbPrint marker in any case.
    const Case cases[] = {
        {"dnssd://Label%20Printer%20%40%20Mac._ipp._tcp.local/", "Label Printer @ Mac", true},
        {"   ", "Label Printer @ Mac", false},
        {"", "Label Printer @ Mac", false},
        {"dnssd://x", "Label Printer", false},
        {"dnssd://RIOUSBPRINT.x", "Label Printer @ Mac", false},
        {"dnssd://RioUsbPrint.x", "Label Printer @ Mac", false},
    };
    for (const Case& c : cases) {
        AvailablePrinter p;
        p.BonjourBackend = QString::fromUtf8(c.bonjour);
        p.ListName = QString::fromUtf8(c.listName);
        EXPECT_EQ(p.isShared(), c.shared) << c.bonjour << " / " << c.listName;
    }
    // USB and satelite backends never make a record shared, even when the ListName contains "@".
    AvailablePrinter usb;
    usb.OstrevaneBackend = "vusb://x?serial=1";
    usb.AppleBackend = "usb://x?serial=1";
    usb.SateliteBackend = "socket://10.0.0.2:6632/q";
    usb.ListName = "a @ b";
    EXPECT_FALSE(usb.isShared());
}

TEST(DiscoveryRecords, EditionReplacementsOfPrinterNames) {
    struct Case {
        const char* edition;
        const char* in;
        const char* out;
    };
    // The replacement depends on App::driverType, whose edition is matched ignoring case. Matches
    // are found ignoring case and may sit inside a word, with the text around them kept. An
    // edition that has no rules returns the name unchanged.
    const Case cases[] = {
        {"Brindlex 5", "METAPACE L-42DT", "Brindlex 5"},
        {"Brindlex 5", "metapace l-42dt Plus", "Brindlex 5 Plus"},
        {"Brindlex 5", "xMETAPACE L-43Dy", "xBrindlex 5y"},
        {"brindlex 5", "METAPACE L-43T", "Brindlex 5"},
        {"Ostrevane", "MyLabelPrinterX", "MyBrindlex 7X"},
        {"Ostrevane", "USB Receipt Printer and LabelPrinter", "Brindlex 7 and Brindlex 7"},
        {"Zevoviv", "METAPACE L-42DT LabelPrinter", "METAPACE L-42DT LabelPrinter"},
        {"Rudev", "LabelPrinter", "LabelPrinter"},
    };
    for (const Case& c : cases) {
        App::driverType = QString::fromUtf8(c.edition);
        EXPECT_EQ(UtilityMod::ReplaceOstrevaneNames(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out))
            << c.edition << " / " << c.in;
    }
    // Each case sets driverType, so it is reset here to keep the last edition out of later tests.
    App::resetForTests();
}

TEST(DiscoveryRecords, DictionaryKeysIgnoreCaseAndEachDiscoveryStartsEmpty) {
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    auto a = ov::newAvailablePrinter();
    a->Name = "first";
    auto b = ov::newAvailablePrinter();
    b->Name = "second";
    // Keys ignore case, so the second setValue overwrites the first entry instead of adding
    // another.
    UtilityMod::AvailablePrinters.setValue("abc123", a);
    UtilityMod::AvailablePrinters.setValue("ABC123", b);
    ASSERT_EQ(UtilityMod::AvailablePrinters.Count(), 1);
    EXPECT_EQ(UtilityMod::AvailablePrinters.Value("aBc123")->Name, "second");

    // Each startDiscovery raises the generation, changes the current kind and empties the
    // dictionary.
    const quint64 gen = ov::discoveryGeneration();
    ov::startDiscovery(ov::DiscoveryKind::Bonjour);
    EXPECT_EQ(UtilityMod::AvailablePrinters.Count(), 0);
    EXPECT_EQ(ov::currentDiscovery(), ov::DiscoveryKind::Bonjour);
    EXPECT_GT(ov::discoveryGeneration(), gen);
    // A record a menu row still holds outlives the dictionary entry.
    EXPECT_EQ(b->Name, "second");
}

TEST(DiscoveryRecords, TextHelpersIgnoreCase) {
    using ov::text::field;
    // The field index counts from 0, and an index past the last field gives "". The separator is
    // matched ignoring case.
    EXPECT_EQ(field("a;b;c", ";", 1), "b");
    EXPECT_EQ(field("a;b", ";", 5), "");
    EXPECT_EQ(field("xSATPRNT:body satprnt:next", "satprnt:", 1), "body ");
    EXPECT_EQ(ov::text::removeAll("RudevZPLzpl", {"zpl"}), "Rudev");
    // "\r\n" counts as two line breaks, which yields an empty line between a and b.
    EXPECT_EQ(ov::text::outputLines("a\r\nb\nc"), QStringList({"a", "", "b", "c"}));
    // Control characters and the line separator are dropped, then the text is cut to 3 characters.
    EXPECT_EQ(ov::text::plainText(QString("a\tb\x1b"
                                          "c") +
                                      QChar(0x2028) + "d",
                                  3),
              "abc");
}
