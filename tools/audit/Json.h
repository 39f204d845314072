// A small JSON writer for the audit's --json: objects and arrays written in
// order, strings escaped, numbers finite. Bytes that are not UTF-8 (or that
// encode a surrogate) are written as U+FFFD, so the document always parses.
//
//   Json j;
//   j.beginObject();
//   j.key("ratio").number(4.54);
//   j.endObject();
//   std::cout << j.text();
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace audit {

class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    Json& key(std::string_view name);
    Json& string(std::string_view value);
    Json& number(double value); // NaN and infinities are written as null
    Json& boolean(bool value);

    const std::string& text() const { return text_; }

private:
    void separate();

    std::string text_;
    std::vector<bool> first_; // per open container: nothing written in it yet
    bool afterKey_ = false;
};

// `text` as a JSON string literal, quotes included.
std::string jsonQuoted(std::string_view text);

} // namespace audit
