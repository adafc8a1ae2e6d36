#pragma once
// Small file helpers of the proof tests: whole files in and out, the save file decoded as the store
// reads it (both streams, nothing after them), and a copy of the shipped content with changes.

#include <optional>
#include <string>
#include <vector>

#include "shell/IntCell.h"
#include "shell/StringCell.h"

namespace tumbler::test {

std::optional<std::string> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

struct SaveFileCells {
    std::vector<IntCell> ints;
    std::vector<StringCell> texts;
    const IntCell* Find(const std::string& suffix) const;
};
// Both streams and nothing else, or nothing.
std::optional<SaveFileCells> DecodeSaveFile(const std::string& bytes);

// The shipped content folder copied to folder; edit(file name, text) may change each file's text.
void CopyContent(const std::string& folder,
                 std::string (*edit)(const std::string& file, std::string text) = nullptr);
std::string ShippedContentFolder();

// A count from the environment, for long runs outside the suite; fallback when unset or not a number.
int FromEnvironment(const char* name, int fallback);

}  // namespace tumbler::test
