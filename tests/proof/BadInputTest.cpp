// Bad input everywhere, through the game binary where that is how it arrives: a damaged save,
// statistics or preference file, content with a wrong type or a missing field, an input script with a
// bad line, a data folder that cannot be used or written, no sound device, no display. Each gives a
// message that says what, where and what was expected; the game either goes on with defaults (exit
// 0) or stops with its exit code; nothing crashes and no other file of the data folder is lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProofFiles.h"
#include "platform/PreferenceStore.h"
#include "shell/SaveStreamCodec.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;

struct Layout {
    std::string root;
    std::string data = root + "/data";
    std::string content = root + "/content";
    std::string script = root + "/script.txt";
};

struct BadInput {
    const char* name;
    // Lays out the data folder, the content and the script; returns extra arguments for the run.
    std::function<std::vector<std::string>(const Layout&)> prepare;
    int exitCode;
    std::vector<std::string> messages;  // each must appear in what the game wrote to stderr
    // The one file of the data folder the run may rewrite (the damaged one, replaced by the next
    // write), or "": every other file must come through byte for byte.
    std::string mayChange = "";
    std::vector<std::string> env = {};
    bool headless = true;
    // Run as on a full disk: no file may grow (the game's own output goes through pipes).
    bool fullDisk = false;
    // Another copy holds the data folder's lock for the whole run.
    bool folderInUse = false;
    // Run as a user other than the folder's owner (root is let into any folder): under setpriv
    // when the test runs as root.
    bool asOtherUser = false;
};

int CountOf(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

std::string StatsFile() {
    std::string bytes;
    SaveStreamCodec::AppendStatsLists(bytes, {StatsList("all"), StatsList("session"), StatsList("game")});
    return bytes;
}

const std::string kPreferences = "tumbler-preferences 1\n42\tTopScore\n";

// The folder a normal player has: a save file, statistics and preferences, all valid.
void Valid(const Layout& r) {
    fs::create_directories(r.data);
    std::string save;
    SaveStreamCodec::AppendIntCells(save, {{"tumblersaveDataVersion", 1}, {"tumblerSoundEnabled", 0}});
    SaveStreamCodec::AppendStringCells(save, {});
    test::WriteBytes(r.data + "/playerData.save", save);
    test::WriteBytes(r.data + "/stats.dat", StatsFile());
    test::WriteBytes(r.data + "/" + std::string(PreferenceStore::kFileName), kPreferences);
}

// The shipped content with one field of one file replaced (or removed, for a null value).
void EditContent(const Layout& r, const std::string& file, const nlohmann::json::json_pointer& field,
                 const nlohmann::json& value) {
    test::CopyContent(r.content);
    nlohmann::json j = nlohmann::json::parse(test::ReadBytes(r.content + "/" + file).value());
    if (value.is_null()) {
        j[field.parent_pointer()].erase(field.back());
    } else {
        j[field] = value;
    }
    test::WriteBytes(r.content + "/" + file, j.dump(2));
}

// The sanitizers' allocator refuses (and ends the run at) any one allocation over 256 MB.
std::string BoundedAllocations() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (inherited != nullptr ? std::string(inherited) + ":" : "") +
           "max_allocation_size_mb=256";
}

std::vector<BadInput> Cases() {
    using nlohmann::json;
    std::vector<BadInput> cases = {
        {"a damaged save file",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.data + "/playerData.save", "PK\x03\x04 a zip archive, not a save file");
             return std::vector<std::string>{};
         },
         0,
         {"EasySaveData: the integer cells of \"",
          "/playerData.save\" could not be decoded: no "
          "SerializationHeaderRecord (record at byte 0)"},
         "playerData.save"},
        {"a save file cut short",
         [](const Layout& r) {
             Valid(r);
             const std::string whole = test::ReadBytes(r.data + "/playerData.save").value();
             test::WriteBytes(r.data + "/playerData.save", whole.substr(0, whole.size() - 20));
             return std::vector<std::string>{};
         },
         0,
         {"/playerData.save\" could not be decoded"},
         "playerData.save"},
        {"a damaged statistics file is left alone",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.data + "/stats.dat", "garbage");
             return std::vector<std::string>{};
         },
         0,
         {}},
        {"a damaged preference file",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.data + "/preferences.txt", "tumbler-preferences 1\n12 TopScore\n");
             return std::vector<std::string>{};
         },
         0,
         {"PreferenceStore: \"",
          "/preferences.txt\" line 2: expected a number, a tab and a key; the line is skipped"},
         "preferences.txt"},
        {"a FIFO in the preference file's place",
         [](const Layout& r) {
             Valid(r);
             fs::remove(r.data + "/preferences.txt");
             ::mkfifo((r.data + "/preferences.txt").c_str(), 0644);
             return std::vector<std::string>{};
         },
         0,
         {"PreferenceStore: \"",
          "/preferences.txt\" cannot be read: it is not a regular file (a FIFO); playing with "
          "default preferences, and the file is not written over"}},
        {"a preference file of 2 MB",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.data + "/preferences.txt", kPreferences + std::string(2 << 20, '#'));
             return std::vector<std::string>{};
         },
         0,
         {"/preferences.txt\" cannot be read: it is larger than 65536 bytes"}},
        {"a save file that is a link to another file",
         [](const Layout& r) {
             Valid(r);
             fs::rename(r.data + "/playerData.save", r.root + "/elsewhere.save");
             fs::create_symlink(r.root + "/elsewhere.save", r.data + "/playerData.save");
             return std::vector<std::string>{};
         },
         0,
         {"EasySaveData: \"",
          "/playerData.save\" cannot be read: it is a symbolic link; playing with defaults, and "
          "the file is not written over"}},
        {"a save file of 2 MB is kept aside",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.data + "/playerData.save", std::string(2 << 20, 'x'));
             return std::vector<std::string>{};
         },
         0,
         {"/playerData.save\" is refused: it is larger than 1048576 bytes", "Storage: kept \"",
          "/playerData.save\" as \""},
         "playerData.save"},
        {"a folder in the place of the data folder's lock file",
         [](const Layout& r) {
             Valid(r);
             fs::create_directory(r.data + "/tumbler.lock");
             return std::vector<std::string>{};
         },
         0,
         {"Storage: refused the lock file \"",
          "/tumbler.lock\": it is not a regular file (a folder); "
          "this copy plays on without saving"}},
        {"a content value of the wrong type",
         [](const Layout& r) {
             Valid(r);
             EditContent(r, "themes.json", json::json_pointer("/themes/1/SegmentsCount"), "ten");
             return std::vector<std::string>{};
         },
         3,
         {"/content/themes.json: themes[1].SegmentsCount: expected an integer from 1 to 64, found \"ten\""}},
        {"a content field missing",
         [](const Layout& r) {
             Valid(r);
             EditContent(r, "tuning.json", json::json_pointer("/camera/fieldOfView"), nullptr);
             return std::vector<std::string>{};
         },
         3,
         {"/content/tuning.json: camera.fieldOfView: missing (a required field)"}},
        {"a content file that is not JSON",
         [](const Layout& r) {
             Valid(r);
             test::CopyContent(r.content);
             test::WriteBytes(r.content + "/schemes.json", "{\"schemes\": [");
             return std::vector<std::string>{};
         },
         3,
         {"/content/schemes.json: not valid JSON"}},
        {"a content number too large for any type",
         [](const Layout& r) {
             Valid(r);
             test::CopyContent(r.content);
             std::string tuning = test::ReadBytes(r.content + "/tuning.json").value();
             tuning.replace(tuning.find("\"zoneLength\": 100"), 17, "\"zoneLength\": 1e400");
             test::WriteBytes(r.content + "/tuning.json", tuning);
             return std::vector<std::string>{};
         },
         3,
         {"/content/tuning.json: not valid JSON", "number overflow parsing '1e400'"}},
        {"a content folder without its files",
         [](const Layout& r) {
             Valid(r);
             fs::create_directories(r.content);
             return std::vector<std::string>{};
         },
         3,
         {"/content/themes.json: cannot be read (missing or not a file)"}},
        {"an input script with a bad line",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.script, "0.5 tap\n1 jump\n");
             return std::vector<std::string>{"--input", r.script};
         },
         2,
         {"/script.txt:2: unknown action \"jump\" (expected down, up, tap, button NAME, toggle NAME or key "
          "K)"}},
        {"an input script with a bad time",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.script, "# taps\nsoon tap\n");
             return std::vector<std::string>{"--input", r.script};
         },
         2,
         {"/script.txt:2: expected a time in seconds (a number >= 0), found \"soon\""}},
        {"an input script that is missing",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--input", r.root + "/missing.txt"};
         },
         2,
         {"cannot read the input script \"", "/missing.txt\""}},
        {"a data folder that is a file",
         [](const Layout& r) {
             test::WriteBytes(r.root + "/plain", "a file");
             return std::vector<std::string>{"--data-dir", r.root + "/plain/data"};
         },
         3,
         {"cannot use the data folder \"", "/plain/data\""}},
        {"a data folder the save file cannot be written to",
         [](const Layout& r) {
             Valid(r);
             // A folder left where a temporary file once was cannot be cleared away; and with no room
             // to grow a file, root or not, no write can replace the save file.
             fs::create_directories(r.data + "/playerData.save.tmp/blocked");
             test::WriteBytes(r.script,
                              "0.1 button ButtonPause\n0.2 button ButtonSettings\n0.3 toggle ButtonSound\n"
                              "0.4 toggle ButtonSound\n0.5 toggle ButtonSound\n");
             return std::vector<std::string>{"--input", r.script};
         },
         0,
         {"Storage: could not remove an unfinished write \"playerData.save.tmp\": Directory not empty",
          "Storage: could not write \"",
          "/playerData.save\" (write): File too large; progress is not saved until a "
          "write works again"},
         "",
         {},
         true,
         true},
        {"content nested 100,000 levels deep",
         [](const Layout& r) {
             Valid(r);
             test::CopyContent(r.content);
             test::WriteBytes(r.content + "/themes.json",
                              "{\"themes\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
             return std::vector<std::string>{};
         },
         3,
         {"/content/themes.json: themes[0][0][0]",
          "[0]: nested deeper than 32 levels (the limit for a content file)"}},
        {"2,000 themes",
         [](const Layout& r) {
             Valid(r);
             test::CopyContent(r.content, [](const std::string& file, std::string text) {
                 if (file != "themes.json")
                     return text;
                 nlohmann::json j = nlohmann::json::parse(text);
                 nlohmann::json themes = nlohmann::json::array();
                 for (int i = 0; i < 2000; ++i)
                     themes.push_back(j["themes"][i % 4]);
                 j["themes"] = themes;
                 return j.dump();
             });
             return std::vector<std::string>{};
         },
         3,
         {"/content/themes.json: themes: expected at most 16 themes (the limit for a content file), found "
          "2000"}},
        {"a trace file on a full disk",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--trace", "/dev/full"};
         },
         3,
         {"tumbler: could not write the trace file \"/dev/full\": No space left on device"},
         // The game started before the trace failed, and wrote its save file as at every start.
         "playerData.save"},
        {"an input script that is a folder",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--input", r.root};
         },
         2,
         {"cannot read the input script \"", "\": it is not a regular file (a folder)"}},
        {"an input script that is a FIFO",
         [](const Layout& r) {
             Valid(r);
             EXPECT_EQ(::mkfifo(r.script.c_str(), 0644), 0);
             return std::vector<std::string>{"--input", r.script};
         },
         2,
         {"cannot read the input script \"", "/script.txt\": it is not a regular file (a FIFO)"}},
        {"an input script that never ends (/dev/zero)",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--input", "/dev/zero"};
         },
         2,
         {"cannot read the input script \"/dev/zero\": it is not a regular file (a device)"},
         "",
         // A regression must not fill the machine's memory: one allocation over 256 MB ends it.
         {BoundedAllocations()}},
        {"an input script of 2 MB",
         [](const Layout& r) {
             Valid(r);
             std::string comments;
             while (comments.size() < 2'000'000)
                 comments += "# a comment line, as long as a script's line may be\n";
             test::WriteBytes(r.script, comments);
             return std::vector<std::string>{"--input", r.script};
         },
         2,
         {"/script.txt\": it is larger than 1048576 bytes, the limit for an input script"}},
        // A replay file is read through the same bounded open: nothing that would block or never end
        // (the replay decides the run's length: no --frames).
        {"a replay file that is a FIFO",
         [](const Layout& r) {
             Valid(r);
             EXPECT_EQ(::mkfifo(r.script.c_str(), 0644), 0);
             return std::vector<std::string>{"--headless", "--data-dir", r.data, "--replay", r.script};
         },
         2,
         {"cannot read the replay file \"", "/script.txt\": it is not a regular file (a FIFO)"},
         "",
         {},
         false},
        {"a replay file that never ends (/dev/zero)",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--headless", "--data-dir", r.data, "--replay", "/dev/zero"};
         },
         2,
         {"cannot read the replay file \"/dev/zero\": it is not a regular file (a device)"},
         "",
         {BoundedAllocations()},
         false},
        {"a replay file of 300 KB, through a symbolic link",
         [](const Layout& r) {
             Valid(r);
             test::WriteBytes(r.script, std::string(300'000, 'A'));
             fs::create_symlink(r.script, r.root + "/big.replay");
             return std::vector<std::string>{"--headless", "--data-dir", r.data, "--replay",
                                             r.root + "/big.replay"};
         },
         2,
         {"/big.replay\": it is larger than 262144 bytes, the limit for a replay file"},
         "",
         {},
         false},
        {"an empty name for the data folder",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--data-dir", ""};
         },
         2,
         {"--data-dir: expected a folder, found \"\"", "usage: tumbler --headless"}},
        {"a data folder that can be neither read nor written",
         [](const Layout& r) {
             Valid(r);
             fs::permissions(r.root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
             fs::permissions(r.data, fs::perms::none);
             return std::vector<std::string>{};
         },
         3,
         {"cannot use the data folder \"", "/data\": it can be neither read nor written (Permission denied)"},
         "",
         {},
         true,
         false,
         false,
         true},
    };
#ifdef TUMBLER_WITH_DESKTOP
    // The window front end: with no display it stops and points at the headless runner; with no
    // sound device it plays silent.
    auto desktop = [](const Layout& r) {
        Valid(r);
        return std::vector<std::string>{"--seconds", "1", "--data-dir", r.data};
    };
    cases.push_back({"no display",
                     desktop,
                     1,
                     {"tumbler: cannot open a window: ", "run `tumbler --headless`"},
                     "",
                     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                     false});
    cases.push_back({"no sound device",
                     desktop,
                     0,
                     {"Audio: no sound device; the game runs silent"},
                     "",
                     {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=nonexistent"},
                     false});
    // What the command line chooses from the content, or names as files, is checked before the window
    // and the sound device open: a driver that cannot open a window would stop the run first.
    auto noWindow = std::vector<std::string>{"SDL_VIDEODRIVER=nonexistent", "ALSOFT_DRIVERS=null"};
    cases.push_back({"no such theme, in the window",
                     [](const Layout& r) {
                         Valid(r);
                         return std::vector<std::string>{"--seconds", "1",       "--data-dir",
                                                         r.data,      "--theme", "Nonesuch"};
                     },
                     3,
                     {"tumbler: no slice theme \"Nonesuch\" in the content"},
                     "",
                     noWindow,
                     false});
    cases.push_back({"no such colour scheme, in the window",
                     [](const Layout& r) {
                         Valid(r);
                         return std::vector<std::string>{"--seconds", "1",        "--data-dir",
                                                         r.data,      "--scheme", "99"};
                     },
                     3,
                     {"tumbler: no colour scheme \"99\" in the content"},
                     "",
                     noWindow,
                     false});
    cases.push_back({"an input script that is a FIFO, in the window",
                     [](const Layout& r) {
                         Valid(r);
                         EXPECT_EQ(::mkfifo(r.script.c_str(), 0644), 0);
                         return std::vector<std::string>{"--seconds", "1",       "--data-dir",
                                                         r.data,      "--input", r.script};
                     },
                     2,
                     {"tumbler: cannot read the input script \"", "it is not a regular file (a FIFO)"},
                     "",
                     noWindow,
                     false});
    cases.push_back({"an empty name for the data folder, in the window",
                     [](const Layout&) {
                         return std::vector<std::string>{"--seconds", "1", "--data-dir", ""};
                     },
                     2,
                     {"tumbler: --data-dir: expected a folder, found \"\""},
                     "",
                     noWindow,
                     false});
    // No folder of the player's own to fall back on: a shared one could be another user's.
    cases.push_back(
        {"no home folder",
         [](const Layout& r) {
             Valid(r);
             return std::vector<std::string>{"--seconds", "1"};
         },
         3,
         {"tumbler: no data folder: neither XDG_DATA_HOME nor HOME names a folder; say where the save "
          "file goes with --data-dir DIR"},
         "",
         {"HOME", "XDG_DATA_HOME", "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"},
         false});
#endif
    return cases;
}

TEST(BadInput, EachGivesAClearMessageAndLosesNoOtherFile) {
    for (const BadInput& c : Cases()) {
        test::TempDir dir;
        const Layout run{dir.path};
        std::vector<std::string> args = {ChildProcess::GameBinary()};
        if (c.asOtherUser && ::geteuid() == 0) {
            args.insert(args.begin(),
                        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
        }
        if (c.headless)
            args.insert(args.end(), {"--headless", "--frames", "30", "--data-dir", run.data});
        for (std::string& a : c.prepare(run))
            args.push_back(std::move(a));
        std::vector<std::string> env = c.env;
        env.push_back("TUMBLER_CONTENT=" +
                      (fs::exists(run.content) ? run.content : test::ShippedContentFolder()));

        // Every file of the folder but the one under test must come through byte for byte.
        std::vector<std::pair<std::string, std::string>> before;
        if (fs::is_directory(run.data)) {
            std::error_code unreadable;  // a folder closed to this user too has nothing to compare
            for (const auto& e : fs::directory_iterator(run.data, unreadable)) {
                if (e.is_regular_file())
                    before.emplace_back(e.path().string(), test::ReadBytes(e.path()).value());
            }
        }
        if (c.fullDisk) {
            // The game's output goes through pipes, which no file size limit touches; its exit code
            // comes back through a third one.
            args.insert(
                args.begin(),
                {"/bin/sh", "-c",
                 "exec 4>&1; rc=$({ { (ulimit -f 0; trap '' XFSZ; exec \"$0\" \"$@\"); echo $? >&3; } 2>&1 "
                 "| cat >&2; } 3>&1 1>&4); exit $rc"});
        }
        int lock = -1;
        if (c.folderInUse) {
            lock = ::open((run.data + "/tumbler.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << c.name;
        }
        const test::ChildExit exit = ChildProcess::Run(args, env, dir.path, 120);
        if (c.asOtherUser)
            fs::permissions(run.data, fs::perms::owner_all);
        if (lock >= 0)
            ::close(lock);
        if (c.fullDisk || c.folderInUse) {
            EXPECT_EQ(CountOf(exit.err, "could not write"), c.fullDisk ? 1 : 0)
                << c.name << ": once, not per write";
        }
        EXPECT_EQ(exit.signal, 0) << c.name;
        EXPECT_EQ(exit.code, c.exitCode) << c.name << "\n" << exit.err;
        for (const std::string& m : c.messages)
            EXPECT_NE(exit.err.find(m), std::string::npos) << c.name << ": no \"" << m << "\" in\n"
                                                           << exit.err;
        for (const auto& [path, bytes] : before) {
            const std::string name = fs::path(path).filename().string();
            const std::string after = test::ReadBytes(path).value_or("(gone)");
            if (name == "playerData.save" && exit.code == 0) {
                // A game that goes on writes its save file at start: whole, and keeping every value.
                const auto now = test::DecodeSaveFile(after);
                ASSERT_TRUE(now.has_value()) << c.name << ": the save file is no longer whole";
                if (name == c.mayChange)
                    continue;
                const auto was = test::DecodeSaveFile(bytes);
                ASSERT_TRUE(was.has_value()) << c.name;
                for (const IntCell& cell : was->ints) {
                    const IntCell* kept = now->Find(cell.Id);
                    EXPECT_TRUE(kept != nullptr && kept->Value == cell.Value)
                        << c.name << ": lost " << cell.Id;
                }
            } else if (name != c.mayChange) {
                EXPECT_EQ(after, bytes) << c.name << ": " << path << " changed";
            }
        }
    }
}

}  // namespace
}  // namespace tumbler
