// The codec's internal entry points, shared by parse(), readFd() and the
// tests that reach a single encoding.
#pragma once

#include "PropertyList.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace nyx::plist::detail {

// The magic that opens a binary property list of the only supported version.
inline constexpr std::string_view kBinaryMagic = "bplist00";

std::optional<Node> parseBinary(std::span<const uint8_t> bytes, const Limits& limits);
// parseBinary's tree with, of a dictionary at the root, only the entries
// under the key `isKey` picks (all of it when `isKey` is empty): it succeeds
// on the files parseBinary reads, and on no others.
std::optional<Node> parseBinaryEntry(std::span<const uint8_t> bytes, const RootKeyMatch& isKey,
                                     const Limits& limits);
std::optional<Node> parseXml(std::span<const uint8_t> bytes, const Limits& limits);

// parseXml's two ways of reading, apart, so that tests can hold one against
// the other: the scanner's reading of a plain document (nullopt as well when
// it declines one), and expat's reading of any document. parseXml answers
// the first, or else the second.
std::optional<Node> parsePlainXml(std::span<const uint8_t> bytes, const Limits& limits);
std::optional<Node> parseXmlWithExpat(std::span<const uint8_t> bytes, const Limits& limits);
// parsePlainXml's tree with, of a dictionary at the root, only the entries
// under `key` (at most one, as a repeated key is merged): it succeeds on the
// documents parsePlainXml reads, and on no others.
std::optional<Node> parsePlainXmlEntry(std::span<const uint8_t> bytes, std::string_view key,
                                       const Limits& limits);
std::optional<Node> parsePlainXmlEntry(std::span<const uint8_t> bytes, const RootKeyMatch& isKey,
                                       const Limits& limits);

// How far a binary file may expand through shared references: nodes and
// string, key and data bytes, proportional to the file's size.
size_t expandedNodeBudget(size_t fileSize, const Limits& limits);
size_t expandedByteBudget(size_t fileSize, const Limits& limits);

} // namespace nyx::plist::detail
