/*
 * Moves whole files in and out as raw bytes and builds the tests' helpers on that: content copies
 * with optional edits, save data decoded into cells, and counts taken from the environment. A file
 * that can't be opened or a save that doesn't decode comes back as an empty optional, while a bad
 * count becomes the caller's fallback.
 */
#include "ProofFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/SaveStreamCodec.h"

namespace tumbler::test {

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const IntCell* SaveFileCells::Find(const std::string& suffix) const {
    for (const IntCell& c : ints) {
        // The size test must come first: for an Id shorter than the suffix the subtraction would
        // wrap around. The pointer returned points into ints, so it lasts only as long as that
        // vector is left alone.
        if (c.Id.size() >= suffix.size() &&
            c.Id.compare(c.Id.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &c;
    }
    return nullptr;
}

std::optional<SaveFileCells> DecodeSaveFile(const std::string& bytes) {
    SaveFileCells cells;
    std::string error;
    std::size_t position = 0;
    // position carries on from the int cells to the string cells, so the two reads can't be
    // swapped.
    if (!SaveStreamCodec::ReadIntCells(bytes, position, cells.ints, error) ||
        !SaveStreamCodec::ReadStringCells(bytes, position, cells.texts, error) || position != bytes.size()) {
        return std::nullopt;
    }
    return cells;
}

std::string ShippedContentFolder() {
    return std::string(TUMBLER_SOURCE_DIR) + "/content";
}

void CopyContent(const std::string& folder, std::string (*edit)(const std::string& file, std::string text)) {
    std::filesystem::create_directories(folder);
    for (const char* name : {"themes.json", "schemes.json", "tuning.json"}) {
        // An unreadable source becomes empty text, which edit still receives.
        std::string text = ReadBytes(ShippedContentFolder() + "/" + name).value_or("");
        if (edit != nullptr)
            text = edit(name, std::move(text));
        WriteBytes(folder + "/" + name, text);
    }
}

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "30" gives 30; "", "30x", "0" and "-5" give the fallback. The upper bound also catches
    // strtol's clamped overflow and keeps the cast within int.
    return end != text && *end == '\0' && value > 0 && value < 100000000 ? static_cast<int>(value) : fallback;
}

}  // namespace tumbler::test
