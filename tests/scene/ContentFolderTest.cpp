// Where the game looks for its content: the variable, then the installed tree beside the binary, then
// the build tree's link beside it; never a path of the machine that built it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/InstalledFiles.h"
#include "scene/content/ContentLoader.h"
#include "support/TempDir.h"

using namespace tumbler;

namespace {

enum class Expect { Variable, Installed, Built, InstalledPlace, CurrentFolder };

struct LookupCase {
    const char* name;
    const char* variable;  // nullptr: unset
    bool installed;        // <prefix>/share/tumbler/content exists
    bool built;            // <prefix>/bin/content exists (the build tree's link)
    bool knowsExecutable;  // the executable's folder could be read
    Expect expect;
};

const LookupCase kCases[] = {
    {"TheVariableWinsOverBothFolders", "/elsewhere/content", true, true, true, Expect::Variable},
    {"TheVariableIsTakenWithoutAnExecutableFolder", "/elsewhere/content", false, false, false,
     Expect::Variable},
    {"AnEmptyVariableIsUnset", "", true, false, true, Expect::Installed},
    {"TheInstalledTreeBeside", nullptr, true, false, true, Expect::Installed},
    {"TheInstalledTreeBeforeTheBuildLink", nullptr, true, true, true, Expect::Installed},
    {"TheBuildLinkWithoutAnInstalledTree", nullptr, false, true, true, Expect::Built},
    {"NeitherNamesTheInstalledPlace", nullptr, false, false, true, Expect::InstalledPlace},
    {"NoExecutableFolderMeansTheCurrentFolder", nullptr, false, false, false, Expect::CurrentFolder},
};

// The case's own words in the test's listing, not the bytes of its pointers.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentFolder : public testing::TestWithParam<LookupCase> {};

TEST_P(ContentFolder, FollowsTheLookupOrder) {
    const LookupCase& c = GetParam();
    test::TempDir prefix;
    ASSERT_FALSE(prefix.path.empty());
    const std::string bin = prefix.File("bin");
    const std::string installed = bin + "/../share/tumbler/content";
    const std::string built = bin + "/content";
    std::filesystem::create_directories(bin);
    if (c.installed)
        std::filesystem::create_directories(prefix.File("share/tumbler/content"));
    if (c.built)
        std::filesystem::create_directories(built);

    const std::string found = ContentLoader::FolderFor(c.variable, c.knowsExecutable ? bin : std::string());
    switch (c.expect) {
        case Expect::Variable:
            EXPECT_EQ(found, c.variable);
            break;
        case Expect::Installed:
        case Expect::InstalledPlace:
            EXPECT_EQ(found, installed);
            break;
        case Expect::Built:
            EXPECT_EQ(found, built);
            break;
        case Expect::CurrentFolder:
            EXPECT_EQ(found, "content");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentFolder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LookupCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(ContentFolder, AFileInTheInstalledPlaceIsNotAFolder) {
    test::TempDir prefix;
    const std::string bin = prefix.File("bin");
    std::filesystem::create_directories(bin + "/content");
    std::filesystem::create_directories(prefix.File("share/tumbler"));
    { std::ofstream(prefix.File("share/tumbler/content")) << "not a folder"; }
    EXPECT_EQ(ContentLoader::FolderFor(nullptr, bin), bin + "/content");
}

TEST(ContentFolder, ATestBinaryFindsTheShippedContentThroughTheLinkBesideIt) {
    // The test binaries run from the build tree, as the built game does.
    const std::string here = ExecutableFolder();
    ASSERT_FALSE(here.empty());
    const std::string found = ContentLoader::FolderFor(nullptr, here);
    EXPECT_EQ(found, here + "/content");
    EXPECT_TRUE(std::filesystem::is_regular_file(found + "/themes.json")) << found;
}

}  // namespace
