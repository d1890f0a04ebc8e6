// The address book: vCard files, each an address list of display names.
//
// Contract: pure file reading, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace postkin {

using AddressList = std::vector<std::string>;

// `path` is one ".vcf" file (one list) or a folder whose ".vcf" files, in
// name order, are the lists. Each card's "FN" (else its first "EMAIL") is an
// entry; cards without either are left out.
std::vector<AddressList> ReadAddressBook(const std::string& path);

// Up to n names from the lists: with one list, its first n entries in random
// order; with more lists holding fewer than n entries in all, every entry in
// list and entry order; otherwise n picks, each from a random one of the
// first n lists that still has an unused entry. Never repeats an entry and
// always ends (fewer names when the lists run out). `seed` drives the picks.
std::vector<std::string> PickNames(const std::vector<AddressList>& lists, std::uint32_t n, std::uint32_t seed);

}  // namespace postkin
