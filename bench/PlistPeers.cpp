// Our property-list codec against libplist, the peer, on the same files in
// the same run: every read and write of both encodings, from 64 KiB to
// 16 MiB, for a realistic mix of values and for a document of Booleans.
// The documents are written once to files; each case then times both sides
// in turn, alternating which goes first, over several repetitions, and
// prints one line per case,
//
//   plist read binary 64KiB libplist 1.83 mixed
//
// where the figure is our throughput over the peer's (its median time over
// ours), and a last line that says whether every case reached 1.0. Before a
// case is timed both sides' trees are summarised (nodes of each kind, key,
// string and data bytes, integers) and must agree, so that both really read
// the whole document; what each side writes must read back to the same
// summary. libplist is linked into this program only.
#include "PropertyList.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <plist/plist.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nyx::plist::Kind;
using nyx::plist::Limits;
using nyx::plist::Node;
namespace fs = std::filesystem;

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = kKiB * kKiB;
constexpr size_t kSizes[] = {64 * kKiB, 256 * kKiB, kMiB, 4 * kMiB, 16 * kMiB};

// The peer has no node cap, so ours is raised to let the largest documents
// through; the file cap is the ordinary 16 MiB.
constexpr Limits kLimits{.maxBytes = 16 * kMiB, .maxDepth = 512, .maxNodes = 64 * kMiB};

// What a whole tree holds, the same for both libraries' trees of one file.
struct Summary {
    uint64_t nodes = 0;
    uint64_t containers = 0;
    uint64_t trues = 0;
    uint64_t falses = 0;
    uint64_t keys = 0;
    uint64_t keyBytes = 0;
    uint64_t stringBytes = 0;
    uint64_t dataBytes = 0;
    uint64_t integerSum = 0;
    uint64_t dates = 0;
    uint64_t reals = 0;

    bool operator==(const Summary&) const = default;
};

Summary summarise(const Node& root) {
    Summary s;
    std::vector<const Node*> pending{&root};
    while (!pending.empty()) {
        const Node& node = *pending.back();
        pending.pop_back();
        ++s.nodes;
        switch (node.kind()) {
        case Kind::Boolean:
            ++(node.boolean() ? s.trues : s.falses);
            break;
        case Kind::Integer:
            s.integerSum += node.unsignedInteger();
            break;
        case Kind::Real:
            ++s.reals;
            break;
        case Kind::Date:
            ++s.dates;
            break;
        case Kind::String:
            s.stringBytes += node.string().size();
            break;
        case Kind::Data:
            s.dataBytes += node.data().size();
            break;
        case Kind::Array:
            ++s.containers;
            for (const Node& item : node.array()) {
                pending.push_back(&item);
            }
            break;
        case Kind::Dictionary:
            ++s.containers;
            for (const Node::Entry& entry : node.dictionary()) {
                ++s.keys;
                s.keyBytes += entry.first.size();
                pending.push_back(&entry.second);
            }
            break;
        }
    }
    return s;
}

Summary summarise(plist_t root) {
    Summary s;
    std::vector<plist_t> pending{root};
    while (!pending.empty()) {
        plist_t node = pending.back();
        pending.pop_back();
        ++s.nodes;
        uint64_t length = 0;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            ++(value != 0 ? s.trues : s.falses);
            break;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            s.integerSum += value;
            break;
        }
        case PLIST_REAL:
            ++s.reals;
            break;
        case PLIST_DATE:
            ++s.dates;
            break;
        case PLIST_STRING:
            plist_get_string_ptr(node, &length);
            s.stringBytes += length;
            break;
        case PLIST_DATA:
            plist_get_data_ptr(node, &length);
            s.dataBytes += length;
            break;
        case PLIST_ARRAY: {
            ++s.containers;
            plist_array_iter iter = nullptr;
            plist_array_new_iter(node, &iter);
            for (plist_t item = nullptr;;) {
                plist_array_next_item(node, iter, &item);
                if (item == nullptr) {
                    break;
                }
                pending.push_back(item);
            }
            std::free(iter);
            break;
        }
        case PLIST_DICT: {
            ++s.containers;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (value == nullptr) {
                    std::free(key);
                    break;
                }
                ++s.keys;
                s.keyBytes += std::string_view(key).size();
                std::free(key);
                pending.push_back(value);
            }
            std::free(iter);
            break;
        }
        default:
            s.nodes = 0; // a kind the documents never hold: no match
            return s;
        }
    }
    return s;
}

// A small deterministic generator, so that every run reads the same files.
class Random {
public:
    uint64_t next() {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return state_ >> 33;
    }
    uint64_t below(uint64_t n) { return next() % n; }

private:
    uint64_t state_ = 0x2545f4914f6cdd1d;
};

std::string word(Random& random, size_t length) {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kLetters[random.below(kLetters.size())];
    }
    return text;
}

// One record of the mixed document: what a conversation list or a settings
// store holds, strings (some beyond ASCII), numbers, Booleans, a date, a
// little data and two nested arrays.
Node mixedRecord(Random& random, size_t i) {
    Node::Dictionary entries;
    entries.emplace_back("identifier", Node::makeInteger(static_cast<int64_t>(100000 + i)));
    entries.emplace_back("name", Node::makeString(word(random, 6 + random.below(20))));
    entries.emplace_back(
        "title", Node::makeString(i % 4 == 0 ? "Zoë " + word(random, 5) + " ✓" : word(random, 12)));
    entries.emplace_back("unread", Node::makeInteger(static_cast<int64_t>(random.below(500))));
    entries.emplace_back("ratio", Node::makeReal(static_cast<double>(random.below(10000)) / 64));
    entries.emplace_back("muted", Node::makeBoolean(random.below(2) == 0));
    entries.emplace_back("pinned", Node::makeBoolean(random.below(8) == 0));
    entries.emplace_back("modified",
                         Node::makeDate(static_cast<double>(600000000 + random.below(100000000))));
    Node::Bytes avatar(16 + random.below(48));
    for (uint8_t& byte : avatar) {
        byte = static_cast<uint8_t>(random.next());
    }
    entries.emplace_back("avatar", Node::makeData(std::move(avatar)));
    Node::Array tags;
    for (size_t t = 0; t < 3; ++t) {
        tags.push_back(Node::makeString(word(random, 4 + random.below(6))));
    }
    entries.emplace_back("tags", Node::makeArray(std::move(tags)));
    Node::Array sizes;
    for (size_t t = 0; t < 4; ++t) {
        sizes.push_back(Node::makeInteger(static_cast<int64_t>(random.below(1u << 20))));
    }
    entries.emplace_back("sizes", Node::makeArray(std::move(sizes)));
    return Node::makeDictionary(std::move(entries));
}

// One record of the Boolean document: a dictionary of switches.
Node booleanRecord(Random& random, size_t) {
    static const std::string kKeys[] = {"enabled", "dark",  "haptics", "previews",
                                        "sounds",  "badge", "blur",    "oled"};
    Node::Dictionary entries;
    for (const std::string& key : kKeys) {
        entries.emplace_back(key, Node::makeBoolean(random.below(3) != 0));
    }
    return Node::makeDictionary(std::move(entries));
}

using Record = Node (*)(Random&, size_t);

Node document(Record record, size_t records) {
    Random random;
    Node::Array items;
    items.reserve(records);
    for (size_t i = 0; i < records; ++i) {
        items.push_back(record(random, i));
    }
    return Node::makeArray(std::move(items));
}

std::vector<uint8_t> encode(const Node& tree, bool binary) {
    if (binary) {
        return nyx::plist::toBinary(tree, kLimits).value();
    }
    const std::string xml = nyx::plist::toXml(tree, kLimits).value();
    return {xml.begin(), xml.end()};
}

// The bytes of a document of `record` as close to `size` as a whole number
// of records allows without passing it. The binary size jumps where the
// object count needs wider references, so the count is refined from each
// try's actual bytes per record before it is stepped down.
std::vector<uint8_t> fileOfSize(Record record, bool binary, size_t size) {
    const size_t sample = 64;
    size_t records = size / (encode(document(record, sample), binary).size() / sample + 1);
    for (int refine = 0;; ++refine) {
        std::vector<uint8_t> bytes = encode(document(record, records), binary);
        if (bytes.size() <= size && (refine >= 3 || bytes.size() >= size - size / 50)) {
            return bytes;
        }
        const double scaled = static_cast<double>(records) * 0.995 * static_cast<double>(size) /
                              static_cast<double>(bytes.size());
        records =
            refine < 3 ? static_cast<size_t>(scaled) : records - std::max<size_t>(1, records / 100);
    }
}

// A parsed libplist tree, freed with it.
struct PeerTree {
    plist_t root = nullptr;
    PeerTree() = default;
    PeerTree(const PeerTree&) = delete;
    PeerTree& operator=(const PeerTree&) = delete;
    ~PeerTree() {
        if (root != nullptr) {
            plist_free(root);
        }
    }
};

void peerRead(const std::vector<uint8_t>& bytes, bool binary, PeerTree& tree) {
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    const auto length = static_cast<uint32_t>(bytes.size());
    if (binary) {
        plist_from_bin(text, length, &tree.root);
    } else {
        plist_from_xml(text, length, &tree.root);
    }
}

// The peer's encoding of `root`, copied out of its buffer.
std::vector<uint8_t> peerWrite(plist_t root, bool binary) {
    char* out = nullptr;
    uint32_t length = 0;
    if (binary) {
        plist_to_bin(root, &out, &length);
    } else {
        plist_to_xml(root, &out, &length);
    }
    std::vector<uint8_t> bytes(out, out + length);
    binary ? plist_to_bin_free(out) : plist_to_xml_free(out);
    return bytes;
}

using Clock = std::chrono::steady_clock;

// Seconds per run of `work`, repeated until a batch takes a few tens of
// milliseconds.
class Timer {
public:
    explicit Timer(std::function<void()> work) : work_(std::move(work)) {
        const auto start = Clock::now();
        work_();
        const double once = seconds(start);
        batch_ = std::max<size_t>(1, static_cast<size_t>(0.03 / std::max(once, 1e-9)));
    }

    void sample() {
        const auto start = Clock::now();
        for (size_t i = 0; i < batch_; ++i) {
            work_();
        }
        samples_.push_back(seconds(start) / static_cast<double>(batch_));
    }

    double median() {
        std::sort(samples_.begin(), samples_.end());
        return samples_[samples_.size() / 2];
    }

private:
    static double seconds(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::function<void()> work_;
    size_t batch_ = 1;
    std::vector<double> samples_;
};

struct Case {
    std::string label; // "read binary 64KiB"
    std::string document;
    Timer ours;
    Timer peer;
};

std::string sizeName(size_t size) {
    return size >= kMiB ? std::to_string(size / kMiB) + "MiB" : std::to_string(size / kKiB) + "KiB";
}

std::vector<uint8_t> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWhole(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The loaded documents, each side's tree of them, and what each holds.
struct Loaded {
    std::vector<uint8_t> bytes;
    Node ours;
    PeerTree peer;
};

struct DocumentKind {
    const char* name;
    Record record;
};
constexpr DocumentKind kKinds[] = {{"mixed", mixedRecord}, {"booleans", booleanRecord}};

// Both sides agree on what the document holds and what each writes of it.
bool sameOnBothSides(const Loaded& doc, bool binary, const std::string& label) {
    const Summary expected = summarise(doc.ours);
    if (doc.peer.root == nullptr || summarise(doc.peer.root) != expected) {
        std::fprintf(stderr, "plist_peers: %s: the two trees differ\n", label.c_str());
        return false;
    }
    PeerTree peerBack;
    peerRead(encode(doc.ours, binary), binary, peerBack);
    const std::optional<Node> ourBack =
        nyx::plist::parse(peerWrite(doc.peer.root, binary), kLimits);
    if (!ourBack || summarise(*ourBack) != expected || peerBack.root == nullptr ||
        summarise(peerBack.root) != expected) {
        std::fprintf(stderr, "plist_peers: %s: a side's output does not read back\n",
                     label.c_str());
        return false;
    }
    return true;
}

void addCases(const Loaded& d, bool binary, const std::string& label, const char* document,
              std::vector<Case>& cases) {
    cases.push_back(Case{"read " + label, document, Timer([&d] {
                             if (!nyx::plist::parse(d.bytes, kLimits)) {
                                 std::abort();
                             }
                         }),
                         Timer([&d, binary] {
                             PeerTree tree;
                             peerRead(d.bytes, binary, tree);
                             if (tree.root == nullptr) {
                                 std::abort();
                             }
                         })});
    cases.push_back(Case{"write " + label, document, Timer([&d, binary] {
                             if (binary ? !nyx::plist::toBinary(d.ours, kLimits)
                                        : !nyx::plist::toXml(d.ours, kLimits)) {
                                 std::abort();
                             }
                         }),
                         Timer([&d, binary] {
                             char* out = nullptr;
                             uint32_t length = 0;
                             if (binary) {
                                 plist_to_bin(d.peer.root, &out, &length);
                                 plist_to_bin_free(out);
                             } else {
                                 plist_to_xml(d.peer.root, &out, &length);
                                 plist_to_xml_free(out);
                             }
                         })});
}

struct Outcome {
    size_t cases = 0;
    size_t below = 0;
    double lowest = 1e300;
    bool fair = true;
};

// Writes the documents of one size, times their cases round by round with
// the two sides alternating, and prints a line per case. One size at a time
// keeps no more than its trees alive.
void runSize(size_t size, const fs::path& folder, int repetitions, Outcome& outcome) {
    std::vector<std::unique_ptr<Loaded>> loaded;
    std::vector<Case> cases;
    for (const DocumentKind& kind : kKinds) {
        for (const bool binary : {false, true}) {
            const std::string label = std::string(binary ? "binary" : "xml") + " " + sizeName(size);
            const fs::path path = folder / (std::string(kind.name) + "-" + sizeName(size) +
                                            (binary ? ".bplist" : ".xml.plist"));
            writeWhole(path, fileOfSize(kind.record, binary, size));
            auto doc = std::make_unique<Loaded>();
            doc->bytes = readWhole(path);
            doc->ours = nyx::plist::parse(doc->bytes, kLimits).value();
            peerRead(doc->bytes, binary, doc->peer);
            if (!sameOnBothSides(*doc, binary, label + " " + kind.name)) {
                outcome.fair = false;
                continue;
            }
            addCases(*doc, binary, label, kind.name, cases);
            loaded.push_back(std::move(doc));
        }
    }
    for (int round = 0; round < repetitions; ++round) {
        for (Case& c : cases) {
            Timer& first = round % 2 == 0 ? c.ours : c.peer;
            Timer& second = round % 2 == 0 ? c.peer : c.ours;
            first.sample();
            second.sample();
        }
    }
    for (Case& c : cases) {
        const double ratio = c.peer.median() / c.ours.median();
        std::printf("plist %s libplist %.2f %s\n", c.label.c_str(), ratio, c.document.c_str());
        std::fflush(stdout);
        ++outcome.cases;
        outcome.below += ratio < 1.0 ? 1 : 0;
        outcome.lowest = std::min(outcome.lowest, ratio);
    }
}

// Runs the chosen sizes in `folder`, prints the verdict, and answers the
// exit status: 1 when the two sides disagreed on a document.
int runAll(const fs::path& folder, int repetitions, const std::vector<std::string>& only) {
    Outcome outcome;
    for (const size_t size : kSizes) {
        if (only.empty() || std::find(only.begin(), only.end(), sizeName(size)) != only.end()) {
            runSize(size, folder, repetitions, outcome);
        }
    }
    const bool met = outcome.fair && outcome.cases > 0 && outcome.below == 0;
    std::printf("plist against libplist: lowest %.2f over %zu cases, goal >= 1.00 on every case: "
                "%s\n",
                outcome.cases > 0 ? outcome.lowest : 0.0, outcome.cases, met ? "met" : "not met");
    return outcome.fair ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Our property-list codec against libplist, on the same files in one run"};
    app.set_version_flag("--version", "plist_peers 1.0");
    int repetitions = 7;
    std::string dir;
    std::vector<std::string> only;
    app.add_option("--repetitions", repetitions, "timed rounds per case (the median is reported)")
        ->check(CLI::PositiveNumber);
    app.add_option("--dir", dir,
                   "where the documents are written (kept); a temporary folder by default");
    app.add_option("--size", only, "only these sizes, repeatable")
        ->check(CLI::IsMember({"64KiB", "256KiB", "1MiB", "4MiB", "16MiB"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version print and succeed; a bad command line is 2.
        return app.exit(error) == 0 ? 0 : 2;
    }

    const bool temporary = dir.empty();
    const fs::path folder =
        temporary ? fs::temp_directory_path() / ("plist_peers-" + std::to_string(::getpid()))
                  : fs::path(dir);
    int status = 1;
    try {
        fs::create_directories(folder);
        status = runAll(folder, repetitions, only);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plist_peers: %s: %s\n", folder.c_str(), error.what());
    }
    if (temporary) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return status;
}
