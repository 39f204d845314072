// The text report comes from a program of the device, so what it holds is
// refused with a reason in bounded time, never trusted: a pipe in its
// place, a file that is no property list, a text without a frame, frames
// that are not numbers, more texts than a screen shows.
#include "../support/CaseNames.h"
#include "audit/Measure.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using nyx::plist::Node;
using testsupport::caseName;
using testsupport::PrintTo;

// Feeds audit::readTextReport files from a temporary directory made afresh for each test and
// removed afterwards. The helpers text and report build a valid property list tree, write turns it
// into a file, and the refusal cases spoil one thing at a time, so the reason found in the error
// belongs to that fault. An empty error means the report was read.
class TextReportFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/nyx-report-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the clean-up.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string write(const Node& root) {
        const std::string path = (dir_ / "report.plist").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path) << *nyx::plist::toXml(root);
        return path;
    }
    fs::path dir_;
};

// Values in extra replace those of keys already present; other keys are silently dropped. It can
// therefore neither add nor remove a field, which is why the case without a frame builds its
// dictionary by hand.
Node text(Node::Dictionary extra = {}) {
    Node::Dictionary d{{"class", Node::makeString("UILabel")},
                       {"identifier", Node::makeString("")},
                       {"text", Node::makeString("Chats")}};
    for (const char* key :
         {"x", "y", "width", "height", "red", "green", "blue", "alpha", "opacity"}) {
        d.emplace_back(key, Node::makeReal(1));
    }
    for (auto& [key, value] : extra) {
        for (auto& entry : d) {
            if (entry.first == key) {
                entry.second = value;
            }
        }
    }
    return Node::makeDictionary(std::move(d));
}

Node report(Node::Array texts) {
    return Node::makeDictionary({{"width", Node::makeInteger(750)},
                                 {"height", Node::makeInteger(1624)},
                                 {"scale", Node::makeReal(2)},
                                 {"texts", Node::makeArray(std::move(texts))}});
}

TEST_F(TextReportFile, AWellFormedReportIsRead) {
    const audit::TextReport r = audit::readTextReport(write(report({text()})));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.width, 750);
    ASSERT_EQ(r.texts.size(), 1U);
    EXPECT_EQ(r.texts[0].text, "Chats");
    EXPECT_EQ(r.texts[0].viewClass, "UILabel");
}

TEST_F(TextReportFile, APipeInTheReportsPlaceIsRefusedWithoutWaiting) {
    const std::string path = (dir_ / "report.plist").string();
    // A plain blocking open of a pipe for reading waits for a writer, and none ever comes here, so
    // a reader that did so would hang this test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_NE(audit::readTextReport(path).error.find("cannot be read"), std::string::npos);
}

TEST_F(TextReportFile, ALinkInTheReportsPlaceIsNotFollowed) {
    // The link's target is a valid report, so only the link itself can be the cause of the
    // refusal.
    const std::string real = write(report({text()}));
    const std::string link = (dir_ / "link.plist").string();
    fs::create_symlink(real, link);
    EXPECT_NE(audit::readTextReport(link).error.find("cannot be read"), std::string::npos);
}

struct BadReportCase {
    const char* name;
    Node root;
    const char* says;
};

// The last case holds one text over the limit, each of them valid. Its message spells out 10000,
// so it has to change along with kMaxReportedTexts.
const BadReportCase kBad[] = {
    {"NotADictionary", Node::makeArray(), "cannot be read as a property list"},
    {"NoTexts", Node::makeDictionary({{"width", Node::makeInteger(1)}}), "no size or no texts"},
    {"TextWithoutAFrame", report({Node::makeDictionary({{"class", Node::makeString("UILabel")}})}),
     "without a usable frame"},
    {"FrameNotANumber", report({text({{"x", Node::makeString("10")}})}), "without a usable frame"},
    {"NegativeWidth", report({text({{"width", Node::makeReal(-5)}})}), "without a usable frame"},
    {"TooManyTexts", report(Node::Array(audit::kMaxReportedTexts + 1, text())),
     "more than 10000 texts"},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class BadReport : public TextReportFile, public testing::WithParamInterface<BadReportCase> {};

TEST_P(BadReport, IsRefusedWithItsReason) {
    const audit::TextReport r = audit::readTextReport(write(GetParam().root));
    EXPECT_NE(r.error.find(GetParam().says), std::string::npos) << r.error;
    EXPECT_TRUE(r.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadReport, testing::ValuesIn(kBad), caseName<BadReportCase>);

TEST_F(TextReportFile, AMissingFileIsRefused) {
    EXPECT_NE(audit::readTextReport((dir_ / "none.plist").string()).error.find("cannot be read"),
              std::string::npos);
}

} // namespace
