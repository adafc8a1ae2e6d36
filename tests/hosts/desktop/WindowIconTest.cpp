// The window's icon is looked for where the content is: the installed hicolor icon beside the
// binary, else the build tree's link; a test binary runs from the build tree and finds it there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/desktop/WindowIcon.h"
#include "platform/InstalledFiles.h"
#include "support/TempDir.h"

using namespace tumbler;

namespace {

const std::string kFile = "64x64/apps/io.github.tumbler.Tumbler.png";

void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "png";
}

TEST(WindowIcon, TheInstalledIconComesBeforeTheBuildTreesAndNeitherMeansNone) {
    test::TempDir prefix;
    const std::string bin = prefix.File("bin");
    std::filesystem::create_directories(bin);
    EXPECT_EQ(WindowIconFile(bin, 64), "");
    Touch(bin + "/icons/hicolor/" + kFile);
    EXPECT_EQ(WindowIconFile(bin, 64), bin + "/icons/hicolor/" + kFile);
    Touch(prefix.File("share/icons/hicolor/") + kFile);
    EXPECT_EQ(WindowIconFile(bin, 64), bin + "/../share/icons/hicolor/" + kFile);
    EXPECT_EQ(WindowIconFile(bin, 48), "");
}

TEST(WindowIcon, ATestBinaryFindsTheSourcesIconThroughTheLinkBesideIt) {
    const std::string found = WindowIconFile(ExecutableFolder(), 64);
    EXPECT_EQ(found, ExecutableFolder() + "/icons/hicolor/" + kFile);
    EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
}

}  // namespace
