// The JSON writer: escapes, separators and bytes that are not UTF-8, read
// back by Python's json module, an independent parser.
#include "audit/Json.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Python's reading of `json`: its repr of the parsed value, or "" when it
// does not parse.
std::string pythonReads(const std::string& json) {
    char path[] = "/tmp/nyx-json-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, json.data(), json.size()), static_cast<ssize_t>(json.size()));
    close(fd);
    const std::string command = std::string(NYX_PYTHON) +
                                " -c \"import json,sys; print(ascii(json.load(open(sys.argv[1], "
                                "encoding='utf-8'))))\" " +
                                path;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) {
            out.append(buffer, n);
        }
        if (pclose(p) != 0) {
            out.clear();
        }
    }
    unlink(path);
    if (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

TEST(JsonTest, NestedContainersParse) {
    audit::Json j;
    j.beginObject();
    j.key("a").number(4.54);
    j.key("b").beginArray().string("x").boolean(true).number(1).endArray();
    j.key("c").beginObject().endObject();
    j.key("d").beginArray().beginObject().key("e").boolean(false).endObject().endArray();
    j.endObject();
    EXPECT_EQ(pythonReads(j.text()),
              "{'a': 4.54, 'b': ['x', True, 1], 'c': {}, 'd': [{'e': False}]}");
}

TEST(JsonTest, StringsAreEscapedAndBadBytesReplaced) {
    audit::Json j;
    j.beginArray();
    j.string("quote \" backslash \\ tab \t newline \n bell \a");
    j.string("caf\xc3\xa9 \xe2\x80\x94");                  // UTF-8 kept
    j.string("stray \xff lone \xed\xa0\x80 cut \xe2\x80"); // not UTF-8
    j.number(1.0 / 0.0);
    j.endArray();
    EXPECT_EQ(pythonReads(j.text()),
              "['quote \" backslash \\\\ tab \\t newline \\n bell \\x07', 'caf\\xe9 \\u2014', "
              "'stray \\ufffd lone \\ufffd\\ufffd\\ufffd cut \\ufffd\\ufffd', None]");
}

} // namespace
