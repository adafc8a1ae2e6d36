// Interoperation with a standard [MS-NRBF] implementation, both ways: Mono's BinaryFormatter reads
// the files we write as the lists they hold, writes the very same bytes for the same lists, and what
// it writes under another library name, with shared texts, spare capacity or without member types,
// loads in our stores. The C# peer is compiled here with mcs and run with mono; the set-up installs
// both, so their absence fails the test.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Numbered.h"
#include "StoreWorld.h"
#include "shell/SaveStreamCodec.h"
#include "shell/SaveTypeNames.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

namespace fs = std::filesystem;
using test::StoreWorld;

// Checks the save and statistics files against a separate C# program that uses the framework's own
// formatter. One source is built twice under different library names, once per process, and both
// programs are run through the shell. Cells travel to and from the peer as plain text lines with
// hex-coded texts, so the lines that describe a sample also serve as the expected output. The
// tests compare either those lines, the raw bytes of the two writers, or the lists a store loads
// from the peer's file.
struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a shell command and collects what it prints (standard error included).
Outcome Execute(const std::string& command) {
    Outcome r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buffer[4096];
    std::size_t n = 0;
    // Appended by length and not as a C string, so a zero byte in the output does not cut it
    // short.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    // What pclose returns is a wait status, not an exit code, so it has to be taken apart first.
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Within single quotes the shell takes spaces and dollar signs in a path literally.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The two builds of the peer, made once per test process in its own folder of the build tree.
class Peers {
public:
    // A local static is built on first use, so the compiler runs once however many tests ask, and
    // its destructor removes the folder when the process exits.
    static const Peers& Get() {
        static const Peers peers;
        return peers;
    }
    ~Peers() {
        // The error code form of remove_all reports a failure without throwing, as an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }
    // A copy would delete the folder from under the original when it is destroyed.
    Peers(const Peers&) = delete;
    Peers& operator=(const Peers&) = delete;

    bool ok = false;
    std::string problem;
    std::string tumbler;  // library "Tumbler, Version=1.0.0.0": our own name
    std::string foreign;  // library "NrbfPeer, Version=2.3.4.5"

private:
    // Each early return leaves `ok` false and a reason in `problem`; `ok` is set as the last step,
    // when both programs have been built.
    Peers() {
        for (const char* tool : {"mcs", "mono"}) {
            if (Execute(std::string("command -v ") + tool).status != 0) {
                problem = std::string(tool) + " is not installed (Debian packages mono-mcs and mono-runtime)";
                return;
            }
        }
        // Found next to this test source, from the path the compiler was given for it.
        const fs::path source = fs::path(__FILE__).parent_path() / "peer" / "NrbfPeer.cs";
        if (!fs::exists(source)) {
            problem = "the peer's source " + source.string() + " is missing";
            return;
        }
        std::error_code ec;
        // The link leads to the running test program, so the folder lies beside it wherever the
        // test is started from. The process id keeps test processes that run at the same time out
        // of each other's files.
        folder_ =
            fs::read_symlink("/proc/self/exe", ec).parent_path() / "nrbf_peer" / std::to_string(::getpid());
        fs::create_directories(folder_, ec);
        tumbler = (folder_ / "Tumbler.exe").string();
        foreign = (folder_ / "NrbfPeer.exe").string();
        // The define selects the names compiled into the first program. It starts with a space
        // because it is appended directly to the quoted output path.
        for (const auto& [exe, defines] :
             {std::pair{tumbler, " -define:TUMBLER_NAMES"}, std::pair{foreign, ""}}) {
            Outcome r = Execute("mcs -nologo -out:" + Quote(exe) + defines + " " + Quote(source.string()));
            if (r.status != 0) {
                problem = "mcs failed: " + r.out;
                return;
            }
        }
        ok = true;
    }
    fs::path folder_;
};

// Texts may hold spaces, line breaks or bytes beyond ASCII, so they are sent as hex digits: "a"
// becomes x61. The leading x gives a text of no bytes a visible word too, and keeps it apart from
// the "-" used for null.
std::string Hex(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string s = "x";
    // Unsigned, because a plain char may be negative above 127 and the shift would then give a
    // negative index.
    for (unsigned char c : text) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// Integer cells come first, as in the file. The cell {"a", 1} becomes "i x61 1" and a null text
// under "k" becomes "s x6b -".
std::string SaveLines(const std::vector<IntCell>& ints, const std::vector<StringCell>& strings) {
    std::ostringstream s;
    for (const IntCell& c : ints)
        s << "i " << Hex(c.Id) << " " << c.Value << "\n";
    for (const StringCell& c : strings)
        s << "s " << Hex(c.Id) << " " << (c.Value ? Hex(*c.Value) : "-") << "\n";
    return s.str();
}

// Cells belong to the list line above them, so an empty list is a single line and still shows up
// in a comparison.
std::string StatsLines(const std::vector<StatsList>& lists) {
    std::ostringstream s;
    for (const StatsList& l : lists) {
        s << "l " << Hex(l.ListId) << "\n";
        for (const IntCell& c : l.stats)
            s << "c " << Hex(c.Id) << " " << c.Value << "\n";
    }
    return s.str();
}

std::vector<IntCell> SampleInts() {
    std::vector<IntCell> ints = {{"min", INT32_MIN}, {"max", INT32_MAX}, {"ключ 🎲", -1}, {"", 0}};
    for (int i = 0; i < 300; ++i)
        ints.emplace_back(test::Numbered("n", i), i * 1000003);
    return ints;
}
// With 600, the array grows to 1024 slots, leaving 424 spare; that is more than the 255 a one-byte
// count of nulls can express, so the format's wider record is needed.
std::vector<IntCell> ManyInts(int count) {
    std::vector<IntCell> ints;
    for (int i = 0; i < count; ++i)
        ints.emplace_back(test::Numbered("k", i), -i);
    return ints;
}
// The last two cells repeat both key and text, which gives a writer that shares equal texts
// something to refer back to.
std::vector<StringCell> SampleStrings() {
    return {{"absent", std::nullopt},          {"empty", ""},      {"名前", "値 ✓"},
            {"long", std::string(50000, 'L')}, {"same", "shared"}, {"same", "shared"}};
}
std::vector<StatsList> SampleStats() {
    StatsList all("all");
    all.stats = {{"games", 12}, {"max_score", INT32_MAX}, {"ñ", INT32_MIN}};
    StatsList more("more");
    for (int i = 0; i < 20; ++i)
        more.stats.emplace_back(test::Numbered("s", i), -i);
    return {all, StatsList("session"), StatsList("game"), more};
}

class MonoPeerTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes the test body be skipped, so a missing tool or a failed build
    // is reported by its reason and not by later errors.
    void SetUp() override { ASSERT_TRUE(Peers::Get().ok) << Peers::Get().problem; }
    void TearDown() override { env_.reset(); }

    Outcome Peer(const std::string& exe, const std::string& args) const {
        return Execute("mono " + Quote(exe) + " " + args);
    }
    // Passed as a file and not on the command line, as the long sample text alone takes 100001
    // characters.
    std::string Cells(const std::string& lines) const {
        const std::string path = folder_.File("cells.txt");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the peer opens it.
        std::ofstream(path, std::ios::binary) << lines;
        return Quote(path);
    }
    // Reads through the storage of the current world, so Env has to be called first.
    std::string ReadBytes(const std::string& path) const {
        std::string bytes;
        EXPECT_TRUE(env_->world.Service<Storage>().ReadFile(path, bytes)) << path;
        return bytes;
    }
    // Starts a new world on the same folder. References from an earlier call, and to stores in
    // that world, end here.
    StoreWorld& Env() {
        env_.reset();
        env_ = std::make_unique<StoreWorld>(folder_.path);
        return *env_;
    }
    std::string SaveFile() const { return folder_.File("playerData.save"); }
    std::string StatsFile() const { return folder_.File("stats.dat"); }

    test::TempDir folder_;
    std::unique_ptr<StoreWorld> env_;
};

TEST_F(MonoPeerTest, OurSaveFileLoadsInTheFrameworkAsTheLists) {
    EasySaveData& store = Env().AddSaveData();
    store.intCells = SampleInts();
    store.stringCells = SampleStrings();
    EasySaveData::Save();
    const std::string expected = SaveLines(SampleInts(), SampleStrings());
    // Under our own library name the framework binds the types with no help; the other peer binds
    // them from its own library.
    Outcome own = Peer(Peers::Get().tumbler, "read-save " + Quote(SaveFile()) + " --no-binder");
    ASSERT_EQ(own.status, 0) << own.out;
    EXPECT_EQ(own.out, expected);
    Outcome other = Peer(Peers::Get().foreign, "read-save " + Quote(SaveFile()));
    ASSERT_EQ(other.status, 0) << other.out;
    EXPECT_EQ(other.out, expected);
}

TEST_F(MonoPeerTest, TheFrameworkWritesTheSameBytesAsWeDo) {
    // No store is added, so the peer and the codec are the two writers compared and nothing loads
    // or rewrites the file between them.
    Env();
    const std::vector<std::pair<std::vector<IntCell>, std::vector<StringCell>>> cases = {
        {{}, {}},
        {{{"a", 1}, {"bb", -2}, {"c", 3}}, {{"k", std::nullopt}}},
        {SampleInts(),
         {{"absent", std::nullopt}, {"empty", ""}, {"名前", "値 ✓"}, {"long", std::string(50000, 'L')}}},
        {ManyInts(600), {}},  // 424 spare slots: an ObjectNullMultiple
    };
    for (const auto& [ints, strings] : cases) {
        Outcome r = Peer(Peers::Get().tumbler,
                         "write-save " + Quote(SaveFile()) + " " + Cells(SaveLines(ints, strings)));
        ASSERT_EQ(r.status, 0) << r.out;
        std::string ours;
        SaveStreamCodec::AppendIntCells(ours, ints);
        SaveStreamCodec::AppendStringCells(ours, strings);
        // Comparing bytes is stricter than loading: it also covers record order, object ids and
        // the spare slots at the end of the arrays, which a reader would pass over.
        EXPECT_EQ(ReadBytes(SaveFile()), ours) << ints.size() << " integer cells";
    }
    Outcome r = Peer(Peers::Get().tumbler,
                     "write-stats " + Quote(StatsFile()) + " " + Cells(StatsLines(SampleStats())));
    ASSERT_EQ(r.status, 0) << r.out;
    std::string ours;
    SaveStreamCodec::AppendStatsLists(ours, SampleStats());
    EXPECT_EQ(ReadBytes(StatsFile()), ours);
}

TEST_F(MonoPeerTest, AFileOfAnotherWriterLoadsInOurStore) {
    const std::string lines = SaveLines(SampleInts(), SampleStrings());
    for (const char* options :
         {"", "--intern", "--capacity 1000", "--untyped", "--intern --untyped --capacity 700"}) {
        Env();
        Outcome r = Peer(Peers::Get().foreign,
                         "write-save " + Quote(SaveFile()) + " " + Cells(lines) + " " + options);
        ASSERT_EQ(r.status, 0) << r.out;
        // Makes sure that the file really carries the foreign library name; otherwise the load
        // below would prove nothing about it.
        ASSERT_NE(ReadBytes(SaveFile()).find("NrbfPeer, Version=2.3.4.5"), std::string::npos);
        // The scene's cells must vanish completely, so a load that fails or adds to the lists
        // shows up as a difference.
        EasySaveData& store = Env().AddSaveData({{"scene", 1}}, {{"scene", "s"}});
        EXPECT_EQ(store.intCells, SampleInts()) << options;
        EXPECT_EQ(store.stringCells, SampleStrings()) << options;
        EXPECT_TRUE(env_->log.lines.empty()) << options;
    }
}

TEST_F(MonoPeerTest, StatisticsTravelBothWays) {
    EasyStats& stats = Env().AddStats(false, {});
    stats.statLists = SampleStats();
    EasyStats::Save();
    for (const std::string& exe : {Peers::Get().tumbler, Peers::Get().foreign}) {
        Outcome r = Peer(exe, "read-stats " + Quote(StatsFile()));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, StatsLines(SampleStats()));
    }
    for (const char* options : {"", "--intern --untyped"}) {
        Env();
        Outcome r = Peer(Peers::Get().foreign, "write-stats " + Quote(StatsFile()) + " " +
                                                   Cells(StatsLines(SampleStats())) + " " + options);
        ASSERT_EQ(r.status, 0) << r.out;
        std::vector<StatsList> lists;
        std::string error;
        std::size_t pos = 0;
        const std::string bytes = ReadBytes(StatsFile());
        // The codec gives the lists exactly as the file has them, before the store applies its own
        // rules to "session" and "game".
        ASSERT_TRUE(SaveStreamCodec::ReadStatsLists(bytes, pos, lists, error)) << error;
        EXPECT_EQ(lists, SampleStats()) << options;
        // Loaded by the store, "session" and "game" start empty and the rest is kept.
        EasyStats& loaded = Env().AddStats();
        ASSERT_EQ(loaded.statLists.size(), 4u);
        // Lists 0 and 3 are "all" and "more", the two that have contents to keep over a load.
        EXPECT_EQ(loaded.statLists[0], SampleStats()[0]);
        EXPECT_EQ(loaded.statLists[3], SampleStats()[3]);
    }
}

}  // namespace
}  // namespace tumbler
