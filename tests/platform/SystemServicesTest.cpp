/*
 * Checks the headless forms of the analytics, browser, haptics and notification services, plus the
 * screen capture queue. Most tests put a headless service into a World, call it and compare what
 * it recorded with the captured log, usually in full, so an extra line fails too. The analytics
 * tests also go through the world's storage and a fixed clock to a real log file, whose exact
 * text, size limit and refusal of odd file types they pin down.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/HeadlessAnalytics.h"
#include "platform/HeadlessHaptics.h"
#include "platform/HeadlessLocalClock.h"
#include "platform/HeadlessNotifications.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/ScreenCapture.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace tumbler;

// Installs the headless form of a service and returns it.
template <class Base, class Headless>
Headless& Install(World& w) {
    auto svc = std::make_unique<Headless>(w);
    // Taken before the pointer is moved away. The move hands over the same object, so the
    // reference stays good for as long as the world keeps this service.
    Headless& ref = *svc;
    // Registered under the base type, so code asking the world for Base gets this headless object.
    w.SetService<Base>(std::move(svc));
    return ref;
}

// ---- Analytics --------------------------------------------------------------------------------

class AnalyticsTest : public ::testing::Test {
protected:
    // Sets the folder, then a clock that stands at one moment, then the analytics, so each event
    // carries the time 2024-05-01T18:30:00 and whole lines can be compared as text.
    AnalyticsTest() : log(world.Logger()) {
        // Not made yet: the service makes its data folder itself. Files planted beside it stay inside
        // the temporary folder.
        folder = fs::path(temp.path) / "data";
        world.Service<Storage>().SetDataFolder(folder.string());
        Install<LocalClock, HeadlessLocalClock>(world).Set({2024, 5, 1, 18, 30, 0});
        analytics = &Install<Analytics, HeadlessAnalytics>(world);
    }

    // Reads the log through the storage. The result is not checked, so a failed read shows up as a
    // text mismatch in the calling test.
    std::string FileText() {
        std::string text;
        world.Service<Storage>().ReadFile(world.Service<Storage>().PathOf("analytics.jsonl"), text);
        return text;
    }

    // Members are built from the top down and destroyed in reverse: the world must exist before
    // the log capture attaches to its logger, and the temporary folder must outlive the world that
    // writes into it.
    test::TempDir temp;
    World world;
    test::LogCapture log;
    fs::path folder;
    // Borrowed: the world owns the service. It gives access to the counters that the Analytics
    // interface is not used for here.
    HeadlessAnalytics* analytics = nullptr;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineAppended) {
    Analytics& service = world.Service<Analytics>();
    service.Initialise();
    service.CustomEvent(
        "GameOver",
        {{"Points", 12}, {"PlayTime", 3.5f}, {"TotalPlayTime", 61.25f}, {"HasUsedRevive", false}});
    service.CustomEvent("GameOver", {{"Points", -3}, {"HasUsedRevive", true}});
    // The parameters come out sorted by name, not in the order given: HasUsedRevive comes before
    // Points although it was passed last.
    EXPECT_EQ(
        FileText(),
        "{\"event\":\"GameOver\",\"time\":\"2024-05-01T18:30:00\",\"parameters\":{\"HasUsedRevive\":false,"
        "\"PlayTime\":3.5,\"Points\":12,\"TotalPlayTime\":61.25}}\n"
        "{\"event\":\"GameOver\",\"time\":\"2024-05-01T18:30:00\",\"parameters\":{\"HasUsedRevive\":true,"
        "\"Points\":-3}}\n");
    EXPECT_EQ(analytics->InitialiseCount(), 1);
    EXPECT_EQ(analytics->EventCount(), 2);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnalyticsTest, KeepsEarlierLinesOfAnUnfinishedFile) {
    const std::string path = world.Service<Storage>().PathOf("analytics.jsonl");
    // The old line has no newline at its end, as after an interrupted write. The next event has to
    // supply one first, or the two objects would run together on one line.
    ASSERT_TRUE(world.Service<Storage>().WriteFileAtomic(path, "{\"event\":\"Old\"}"));
    analytics->CustomEvent("New", {});
    EXPECT_EQ(
        FileText(),
        "{\"event\":\"Old\"}\n{\"event\":\"New\",\"time\":\"2024-05-01T18:30:00\",\"parameters\":{}}\n");
}

// What the process has read and written so far, as the kernel counts it.
struct IoCounts {
    // Stays -1 where the kernel offers no such file, which the test using it checks before
    // trusting the difference.
    long long read = -1, written = -1;
    static IoCounts Now() {
        IoCounts c;
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        // The file is a list of name and number pairs. rchar and wchar count the bytes passed
        // through read and write calls, even when the page cache serves them, so a hidden copy of
        // the log could not go unnoticed.
        while (io >> key >> value) {
            if (key == "rchar:")
                c.read = value;
            if (key == "wchar:")
                c.written = value;
        }
        return c;
    }
};

TEST_F(AnalyticsTest, AnEventAppendsItsLineInPlaceWhateverTheLogsSize) {
    const fs::path logFile = folder / "analytics.jsonl";
    // Half the size at which the log is rotated: large enough that reading or copying it would far
    // exceed the limit of 1024 bytes below, and small enough not to be moved aside.
    const std::string earlier(HeadlessAnalytics::kRotateBytes / 2, 'x');
    std::ofstream(logFile, std::ios::binary) << earlier << '\n';
    struct stat before {};
    ASSERT_EQ(::stat(logFile.c_str(), &before), 0);
    // Only the event may stand between the two counts, as other file work here would be added to
    // its cost.
    const IoCounts start = IoCounts::Now();
    analytics->CustomEvent("GameOver", {{"Points", 7}});
    const IoCounts end = IoCounts::Now();
    ASSERT_GE(start.read, 0) << "no /proc/self/io";
    const std::string line =
        "{\"event\":\"GameOver\",\"time\":\"2024-05-01T18:30:00\",\"parameters\":{\"Points\":7}}\n";
    // About the line (reading /proc/self/io counts too): the half-megabyte log is neither read nor
    // copied.
    EXPECT_GE(end.written - start.written, static_cast<long long>(line.size()));
    EXPECT_LT(end.written - start.written, 1024);
    EXPECT_LT(end.read - start.read, 1024);
    struct stat after {};
    ASSERT_EQ(::stat(logFile.c_str(), &after), 0);
    // Writing a new file and renaming it over the log would give the same text but another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "appended in place, not replaced";
    EXPECT_EQ(FileText(), earlier + "\n" + line);
    EXPECT_EQ(analytics->EventCount(), 1);
}

TEST_F(AnalyticsTest, AFullLogMovesAsideOnceAndANewOneStarts) {
    const fs::path logFile = folder / "analytics.jsonl";
    const fs::path old = folder / "analytics.jsonl.1";
    std::ofstream(old, std::ios::binary) << "the log before the last\n";
    // With its newline the log is 19 bytes short of the limit. The event's line takes 76 bytes, so
    // appending it would end 57 bytes past the limit, and the log has to move aside first.
    const std::string full = std::string(HeadlessAnalytics::kRotateBytes - 20, 'x') + "\n";
    std::ofstream(logFile, std::ios::binary) << full;
    analytics->CustomEvent("GameOver", {{"Points", 1}});
    const std::string line =
        "{\"event\":\"GameOver\",\"time\":\"2024-05-01T18:30:00\",\"parameters\":{\"Points\":1}}\n";
    EXPECT_EQ(FileText(), line);
    std::string kept;
    world.Service<Storage>().ReadFile(old.string(), kept);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing the whole log. It also
    // shows that the older .1 file was replaced, not added to.
    EXPECT_TRUE(kept == full) << "the full log is kept whole as the one old file";
    EXPECT_TRUE(fs::exists(logFile) && fs::exists(old));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3)
        << "only the two logs beside the folder's lock";
    EXPECT_TRUE(log.lines.empty());
}

// Whatever is planted at the log's name is left as it is: nothing is followed, waited on or replaced.
TEST_F(AnalyticsTest, ALinkOrASpecialFileAtTheLogsNameIsRefused) {
    const fs::path logFile = folder / "analytics.jsonl";
    // Lies beside the data folder, not in it, but still inside the temporary folder, so it is
    // cleaned up with the rest.
    const fs::path secret = folder.parent_path() / (folder.filename().string() + "-secret");
    struct Case {
        const char* name;
        std::function<void()> plant;
        // The end of the first expected log line, after the quoted path.
        std::string problem;
        // Runs after the event and tells whether the planted thing is still there and unchanged.
        std::function<bool()> untouched;
    };
    int reader = -1;
    const Case cases[] = {
        {"a link to another file",
         [&] {
             // Gives the link a readable target with known bytes, so a line appended through the
             // link would change the text compared below.
             std::ofstream(secret, std::ios::binary) << "a private key\n";
             fs::create_symlink(secret, logFile);
         },
         "cannot be opened: it is a symbolic link",
         [&] {
             std::string text;
             world.Service<Storage>().ReadFile(secret.string(), text);
             return fs::is_symlink(logFile) && text == "a private key\n";
         }},
        {"a link to nothing", [&] { fs::create_symlink(secret, logFile); },
         "cannot be opened: it is a symbolic link",
         [&] { return fs::is_symlink(logFile) && !fs::exists(secret); }},
        {"a FIFO nobody reads", [&] { ASSERT_EQ(::mkfifo(logFile.c_str(), 0600), 0); },
         "cannot be opened: it is not a regular file (a FIFO)", [&] { return fs::is_fifo(logFile); }},
        {"a FIFO with a reader",
         [&] {
             ASSERT_EQ(::mkfifo(logFile.c_str(), 0600), 0);
             // Non-blocking, as a plain open for reading would wait for a writer. With a reader
             // present, opening the FIFO for writing would succeed, so the refusal has to come
             // from checking the file's type.
             reader = ::open(logFile.c_str(), O_RDONLY | O_NONBLOCK);
         },
         "cannot be opened: it is not a regular file (a FIFO)",
         [&] {
             char c;
             // Zero means no writer and -1 means nothing to read; only a positive count would show
             // that bytes of the event reached the FIFO.
             const bool empty = ::read(reader, &c, 1) <= 0;
             ::close(reader);
             return fs::is_fifo(logFile) && empty;
         }},
        {"a folder", [&] { fs::create_directory(logFile); },
         "cannot be opened: it is not a regular file (a folder)",
         [&] { return fs::is_directory(logFile) && fs::is_empty(logFile); }},
    };
    for (const Case& c : cases) {
        // Removes the link itself and not its target, and works for a FIFO or an empty folder as
        // well.
        fs::remove(logFile);
        // The link to nothing needs this name to be free, so the target left by the first case has
        // to go before planting.
        fs::remove(secret);
        log.lines.clear();
        c.plant();
        analytics->CustomEvent("GameOver", {{"Points", 3}});
        EXPECT_TRUE(c.untouched()) << c.name;
        // The exact pair is expected: one line for why the log could not be opened, one naming the
        // event that was lost.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Analytics: \"" + logFile.string() + "\" " + c.problem,
                                                       "Analytics: event \"GameOver\" was not recorded"}))
            << c.name;
    }
    fs::remove(secret);
    EXPECT_EQ(analytics->EventCount(), 0);
}

TEST_F(AnalyticsTest, EventWithoutANameIsRefused) {
    analytics->CustomEvent("", {{"Points", 1}});
    EXPECT_EQ(analytics->EventCount(), 0);
    // The name is checked before the log is opened, so a refused event does not even leave an
    // empty file behind.
    EXPECT_FALSE(fs::exists(folder / "analytics.jsonl"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Analytics: an event without a name was not recorded"});
}

TEST(Analytics, WithoutADataFolderNothingIsWritten) {
    World world;
    test::LogCapture log(world.Logger());
    HeadlessAnalytics& analytics = Install<Analytics, HeadlessAnalytics>(world);
    // No folder was ever set, so the event has nowhere to go: it is logged as lost and left out of
    // the count.
    analytics.CustomEvent("GameOver", {});
    EXPECT_EQ(analytics.EventCount(), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Analytics: no data folder is set",
                                                   "Analytics: event \"GameOver\" was not recorded"}));
}

TEST(Analytics, NamesAreEscaped) {
    struct Case {
        std::string name;
        std::string json;
    };
    const Case cases[] = {
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nbreak\ttab\rret", "\"line\\nbreak\\ttab\\rret\""},
        {std::string("nul\0and\x01\x1f", 9), "\"nul\\u0000and\\u0001\\u001f\""},
        {"\b\f", "\"\\b\\f\""},
        {"Über/ü", "\"Über/ü\""},  // UTF-8 and slashes pass as they are
    };
    for (const Case& c : cases) {
        // Each name serves as event name and as parameter key, so both places are shown to escape
        // alike. EventLine is called without a world, so no file or clock is involved.
        const std::string line = HeadlessAnalytics::EventLine(c.name, "t", {{c.name, true}});
        EXPECT_EQ(line, "{\"event\":" + c.json + ",\"time\":\"t\",\"parameters\":{" + c.json + ":true}}");
    }
}

TEST(Analytics, NumbersAreWrittenExactlyAndShort) {
    struct Case {
        AnalyticsValue value;
        const char* json;
    };
    // Floats take the shortest text that reads back as the same float: a third becomes 0.33333334,
    // and 0.1f stays 0.1 instead of showing its full binary value. JSON has no form for NaN or
    // infinity, so both become null. The last two cases show that 0 and false keep their own
    // types.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1e-8f, "1e-08"},
        {16777216.0f, "16777216"},
        {1.0f / 3.0f, "0.33333334"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {0, "0"},
        {false, "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadlessAnalytics::EventLine("e", "t", {{"v", c.value}}),
                  std::string("{\"event\":\"e\",\"time\":\"t\",\"parameters\":{\"v\":") + c.json + "}}");
    }
}

// ---- System browser -----------------------------------------------------------------------------

TEST(SystemBrowser, OpensHttpAndHttpsAddresses) {
    World world;
    HeadlessSystemBrowser& browser = Install<SystemBrowser, HeadlessSystemBrowser>(world);
    const std::vector<std::string> good = {"http://example.com", "https://example.com/privacy?lang=en#top",
                                           "HTTPS://EXAMPLE.COM", "https://127.0.0.1:8080/a%20b"};
    for (const auto& url : good)
        EXPECT_TRUE(world.Service<SystemBrowser>().OpenUrl(url)) << url;
    // The addresses are kept in order and exactly as given: the scheme is matched without regard
    // to case, but the upper-case address is not rewritten.
    EXPECT_EQ(browser.Opened(), good);
}

TEST(SystemBrowser, RefusesEverythingElseWithALogLine) {
    World world;
    test::LogCapture log(world.Logger());
    HeadlessSystemBrowser& browser = Install<SystemBrowser, HeadlessSystemBrowser>(world);
    // Among these are addresses with a right scheme but no host, a scheme that merely begins with
    // http, one with a single missing part of the "://", and spaces or a line break before, inside
    // or after an otherwise good address.
    const std::vector<std::string> bad = {
        "ftp://example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "",
        "http://",
        "https:///path",
        "http:example.com",
        "httpx://example.com",
        " https://example.com",
        "https://exa mple.com",
        "https://example.com/$(reboot)\n",
        "example.com",
        "intent://scan/#Intent;end",
    };
    for (const auto& url : bad) {
        // Cleared for each address, so the count of one below belongs to this refusal alone.
        log.lines.clear();
        EXPECT_FALSE(browser.OpenUrl(url)) << url;
        ASSERT_EQ(log.lines.size(), 1u) << url;  // also for an address holding a line break
        EXPECT_TRUE(log.lines[0].starts_with("SystemBrowser: refused to open \"")) << log.lines[0];
    }
    EXPECT_TRUE(browser.Opened().empty());
    log.lines.clear();
    browser.OpenUrl("file:///x\n");
    // The line break is written out as \x0A, so an address cannot break its log entry in two.
    EXPECT_EQ(
        log.lines,
        std::vector<std::string>{
            "SystemBrowser: refused to open \"file:///x\\x0A\": only http and https addresses are opened"});
}

TEST(SystemBrowser, WithoutABrowserTheAddressIsLogged) {
    World world;
    test::LogCapture log(world.Logger());
    // Nothing is installed here, so the world's own default service answers. It reports success
    // although it only logs the address.
    EXPECT_TRUE(world.Service<SystemBrowser>().OpenUrl("https://example.com/privacy"));
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "SystemBrowser: no browser on this device to open \"https://example.com/privacy\""});
}

// ---- Haptics ------------------------------------------------------------------------------------

TEST(Haptics, EnableFlagGatesEveryKind) {
    World world;
    HeadlessHaptics& haptics = Install<Haptics, HeadlessHaptics>(world);
    EXPECT_TRUE(haptics.Enabled());
    // Kind k is played k + 1 times, giving each kind a count of its own, so a play booked under
    // the wrong kind would show.
    for (int k = 0; k < kHapticKindCount; ++k) {
        for (int i = 0; i <= k; ++i)
            haptics.Play(static_cast<HapticKind>(k));
    }
    for (int k = 0; k < kHapticKindCount; ++k)
        EXPECT_EQ(haptics.Count(static_cast<HapticKind>(k)), k + 1);

    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.Enabled());
    haptics.Play(HapticKind::HeavyImpact);
    haptics.Play(HapticKind::Selection);
    // The first loop made 1 + 2 + ... + 7 = 28 plays. The two made while disabled are dropped, not
    // held back for later.
    EXPECT_EQ(haptics.Total(), 28);

    haptics.SetEnabled(true);
    haptics.Play(HapticKind::Warning);
    // Warning had been played once in the loop, so this play makes two and the total 29; enabling
    // again does not reset the counts.
    EXPECT_EQ(haptics.Count(HapticKind::Warning), 2);
    EXPECT_EQ(haptics.Total(), 29);
}

TEST(Haptics, KindsHaveDistinctNames) {
    std::vector<std::string_view> names;
    for (int k = 0; k < kHapticKindCount; ++k) {
        std::string_view n = HapticKindName(static_cast<HapticKind>(k));
        // "Unknown" is not accepted as a name here, so a kind that HapticKindName does not cover
        // is caught.
        EXPECT_NE(n, "Unknown");
        for (auto seen : names)
            EXPECT_NE(seen, n);
        names.push_back(n);
    }
}

// ---- Notifications ------------------------------------------------------------------------------

TEST(Notifications, SendsOnRegisteredChannelsAndCancelsAll) {
    World world;
    test::LogCapture log(world.Logger());
    HeadlessNotifications& service = Install<Notifications, HeadlessNotifications>(world);
    service.RegisterChannel({"default", "", "", NotificationChannel::kDefaultImportance});
    service.RegisterChannel({"default", "Reminders", "", 4});  // same id: replaced, not doubled
    // Asserted because FindChannel's result is dereferenced right after.
    ASSERT_EQ(service.Channels().size(), 1u);
    EXPECT_EQ(service.FindChannel("default")->name, "Reminders");
    EXPECT_EQ(service.FindChannel("default")->importance, 4);

    const LocalNotification n{
        "Come back", "The tower waits", "smallicon", "largeicon", {2024, 5, 2, 19, 0, 0}};
    EXPECT_TRUE(service.Send(n, "default"));
    // An unregistered channel makes Send fail with a log line, and the notification is not
    // scheduled, which is why only one entry is found below.
    EXPECT_FALSE(service.Send(n, "promotions"));
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "Notifications: no channel \"promotions\" is registered; \"Come back\" was not sent"});
    ASSERT_EQ(service.Scheduled().size(), 1u);
    const auto& sent = service.Scheduled()[0];
    EXPECT_EQ(sent.channelId, "default");
    EXPECT_EQ(sent.notification.title, "Come back");
    EXPECT_EQ(sent.notification.text, "The tower waits");
    EXPECT_EQ(sent.notification.smallIcon, "smallicon");
    EXPECT_EQ(sent.notification.largeIcon, "largeicon");
    EXPECT_EQ(sent.notification.fireTime, DateTime(2024, 5, 2, 19, 0, 0));

    service.CancelAll();
    EXPECT_TRUE(service.Scheduled().empty());
    EXPECT_EQ(service.CancelCount(), 1);
}

// ---- Screen capture -----------------------------------------------------------------------------

TEST(ScreenCapture, RecordsRequestsUntilTheRendererTakesThem) {
    World world;
    test::LogCapture log(world.Logger());
    ScreenCapture& capture = world.Service<ScreenCapture>();
    EXPECT_TRUE(capture.Request("./screenshot_001234.png", 3));
    // A multiplier below 1 or an empty name is refused with a log line and never queued, so only
    // the first request is still pending.
    EXPECT_FALSE(capture.Request("./x.png", 0));
    EXPECT_FALSE(capture.Request("", 1));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"ScreenCapture: size multiplier 0 for \"./x.png\" is below 1",
                                        "ScreenCapture: a capture needs a file name"}));
    ASSERT_EQ(capture.Pending().size(), 1u);
    EXPECT_EQ(capture.Pending()[0].fileName, "./screenshot_001234.png");
    EXPECT_EQ(capture.Pending()[0].sizeMultiplier, 3);
    // Taking hands the queue over and empties it in one step, so a request is not captured twice.
    const auto taken = capture.TakePending();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_TRUE(capture.Pending().empty());
}

}  // namespace
