/*
 * Drives SettingsFile through real files in a scratch directory: values are written and closed in
 * one scope, then read back through a second object or compared with the raw bytes on disk. Saves
 * are also run through FaultyOps, which passes file operations on to the real ones but can make a
 * chosen step fail, so a test can see which version of the file is left and whether a temp file
 * stays behind. The last group skips the writer and puts damaged texts in place by hand, checking
 * that intact keys survive. Sample lines and their expected file text are shared by those tests.
 */
#include "runtime/settings_store.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/relay_file_ops.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

// "b7": appended rather than `"b" + std::to_string(7)`, which GCC 12 warns about falsely.
std::string numbered(const char* prefix, std::size_t n) {
    std::string out(prefix);
    out += std::to_string(n);
    return out;
}

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::slurp;
using test::spit;

class SettingsStore : public test::SaveDirTest {
protected:
    // Names of everything in the directory but the settings file itself (temp files, strays).
    std::vector<std::string> strays() const {
        // The settings file is skipped whether or not it exists, so an empty result means that
        // nothing else lies beside it. Subdirectories would be listed by name but not entered.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != file) out.push_back(e.path().filename().string());
        return out;
    }
};

// Texts that would break a naive line format: each must come back byte for byte.
const std::vector<std::string>& hostile_texts() {
    // The s suffix matters for the texts with a NUL: a plain literal converted to std::string
    // would stop at the first NUL and lose what the case is for.
    static const std::vector<std::string> texts = {
        "",
        "line\nbreak",
        "cr at end\r",
        "\r\n",
        "nul\0inside"s,
        "\0"s,
        "[hscore]",
        "]",
        "key=value",
        "=",
        "; comment",
        "# comment",
        "\"quoted\"",
        "'single'",
        "back\\slash",
        "%41%",
        "%",
        "  leading and trailing  ",
        "\t",
        "\xF0\x9F\x8E\x88 balloon",          // 4-byte UTF-8
        "\xEF\xBB\xBF",                      // a BOM as a value
        "\xEF\xBB\xBF[check]\ninit=-1",      // an attempt to rewrite another section
        "x\n[check]\ninit=-1\n",
        std::string(settings_max_line_bytes / 4, '\n'),  // encodes to just under the line bound
    };
    return texts;
}

TEST_F(SettingsStore, EveryByteAndHostileTextsRoundTrip) {
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    {
        // The block ends the writer before the reader opens the file, so what is compared has been
        // through the disk.
        SettingsFile f(file);
        for (int b = 0; b < 256; ++b)
            f.write_string("bytes", numbered("b", b), std::string(1, static_cast<char>(b)));
        f.write_string("bytes", "all", all_bytes);
        for (std::size_t i = 0; i < hostile_texts().size(); ++i)
            f.write_string("hostile", numbered("t", i), hostile_texts()[i]);
        // Written with 1 while two of the hostile texts spell out init=-1 under a [check] header.
        // If a line break in a value reached the file unencoded, the read below could see -1.
        f.write_real("check", "init", 1);
        ASSERT_TRUE(f.close());
    }
    const SettingsFile g(file);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(g.read_string("bytes", numbered("b", b), "absent"),
                  std::string(1, static_cast<char>(b)))
            << "byte " << b;
    EXPECT_EQ(g.read_string("bytes", "all", "absent"), all_bytes);
    for (std::size_t i = 0; i < hostile_texts().size(); ++i)
        EXPECT_EQ(g.read_string("hostile", numbered("t", i), "absent"), hostile_texts()[i])
            << "text " << i;
    // No value reached another key or section.
    EXPECT_EQ(g.read_real("check", "init", -1), 1);

    // Whatever the values held, every line of the file is a header or key=value of safe bytes.
    const std::string text = slurp(file);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        // Requires a line break after the last line too, so a file that stops in the middle of a
        // line fails here and is not counted as whole.
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "file does not end in a line break";
        const std::string line = text.substr(start, end - start);
        ++lines;
        // Covers letters and digits, the other bytes a value may hold as they are, % for escapes,
        // = between key and value, and brackets for headers. The cast is needed because isalnum is
        // undefined for negative char values.
        for (const char c : line)
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_.~+%=[]").find(c) != std::string_view::npos)
                << "unsafe byte " << int(static_cast<unsigned char>(c)) << " in line " << line;
        EXPECT_LE(line.size(), settings_max_line_bytes);
        start = end + 1;
    }
    // Three headers, 256 single bytes plus "all", the 24 hostile texts and init make 285 lines.
    // The exact count shows that an empty value still gets its line and that no blank lines are
    // added.
    EXPECT_EQ(lines, 3 + 257 + hostile_texts().size() + 1);
}

TEST(SettingsCodec, EncodeDecode) {
    struct Case { std::string raw, encoded; };
    const Case cases[] = {
        {"4TX", "4TX"},
        {"a-b_c.d~e+f", "a-b_c.d~e+f"},
        {"a b", "a%20b"},
        {"=[]\n", "%3D%5B%5D%0A"},
        {"\0\xFF"s, "%00%FF"},
        {"%", "%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_value(c.raw), c.encoded);
        // Starts with junk so that a decode which leaves old content in place, or appends to it,
        // is noticed. The refused texts below must likewise clear it to empty.
        std::string back = "junk";
        EXPECT_TRUE(decode_value(c.encoded, back));
        EXPECT_EQ(back, c.raw);
    }
    // Texts that encode_value never writes: each is refused, so a value has one spelling only.
    for (const std::string bad : {"a b", "%", "%4", "%4G", "%4a", "%41", "%2d", "a=b", "\"x\"",
                                  "x\r", "\xC3\xA9", "%%20"}) {
        // Some of these are well formed but not what the encoder would write: %41 escapes a letter
        // that needs no escape, and %4a has a lower-case hex digit. The others have a broken
        // escape or a byte that has to be escaped.
        std::string out = "junk";
        EXPECT_FALSE(decode_value(bad, out)) << bad;
        EXPECT_EQ(out, "");
    }
}

TEST_F(SettingsStore, NumbersWriteShortestTextAndReadBackExactly) {
    struct Case { double value; std::string text; };
    const Case cases[] = {
        {1, "1"}, {-1, "-1"}, {0, "0"}, {45000.5, "45000.5"}, {100, "100"},
        {0.1, "0.1"}, {45678.123456789, "45678.123456789"}, {1e300, "1e+300"},
        {5e-324, "5e-324"},
    };
    {
        SettingsFile f(file);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            f.write_real("n", numbered("v", i), cases[i].value);
        ASSERT_TRUE(f.close());
    }
    const std::string text = slurp(file);
    const SettingsFile g(file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = numbered("v", i);
        // The key and the line break are part of the search, so a longer number that merely begins
        // with the expected digits does not match. Values go through encode_value, which leaves
        // the + of 1e+300 as it is.
        EXPECT_NE(text.find(key + "=" + encode_value(cases[i].text) + "\n"), std::string::npos) << key;
        // The fallback 12345 is not among the cases, so a number that fails to parse cannot pass
        // as a correct one. Equality is exact on purpose: the text must lead back to the same
        // double, down to the smallest subnormal 5e-324.
        EXPECT_EQ(g.read_real("n", key, 12345), cases[i].value) << key;
        EXPECT_EQ(g.read_string("n", key, ""), cases[i].text);
    }
}

TEST_F(SettingsStore, TextsThatAreNotNumbersReadAsTheFallback) {
    // Stored as strings, so the spaces in " 1" and "1 " reach the number parser instead of being
    // trimmed with the line. A number must take up the whole text, and 1e99999 is refused because
    // it lies beyond the range of a double.
    const std::string texts[] = {"", "abc", "1x", " 1", "1 ", "0x10", "--1", "1e99999", "+"};
    {
        SettingsFile f(file);
        for (std::size_t i = 0; i < std::size(texts); ++i)
            f.write_string("n", numbered("t", i), texts[i]);
        f.write_string("n", "ok", "70");
        ASSERT_TRUE(f.close());
    }
    const SettingsFile g(file);
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(g.read_real("n", numbered("t", i), -1), -1) << '"' << texts[i] << '"';
    // Shows that the fallbacks above come from the texts: a number stored through write_string in
    // the same section reads normally.
    EXPECT_EQ(g.read_real("n", "ok", -1), 70);
    EXPECT_EQ(g.read_real("n", "missing", -1), -1);
    EXPECT_EQ(g.read_real("missing", "ok", -1), -1);
}

TEST_F(SettingsStore, UnsafeSectionAndKeyNamesAreRefusedOnWrite) {
    spit(file, "[check]\ninit=1\n");
    {
        SettingsFile f(file);
        // Each name is tried as a section and as a key, through both write calls. Most would
        // change how the line is parsed: "a=b" as a key would move the separator, and "a]" would
        // end a header early. The last one is refused for its length alone.
        for (const std::string& name : std::vector<std::string>{"", "a=b", "a]", "[a", "a\nb", "a b", "a;b", "a#", "a\0b"s,
                                       "\xC3\xA9", std::string(65, 'k')}) {
            f.write_string(name, "key", "x");
            f.write_string("check", name, "x");
            f.write_real("check", name, 5);
        }
        EXPECT_TRUE(f.close());  // nothing was written, so nothing to save
    }
    // The refused writes must not mark the file as changed either, or close would have written it
    // again.
    EXPECT_EQ(slurp(file), "[check]\ninit=1\n");
    EXPECT_TRUE(strays().empty());
}

TEST_F(SettingsStore, AFileOnlyReadIsNotWritten) {
    {
        SettingsFile f(file);
        f.write_string("hscore", "name10", "4TX");
        ASSERT_TRUE(f.close());
    }
    // The struct keyword is required here, because the function stat hides the type of the same
    // name.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string bytes = slurp(file);
    {
        SettingsFile f(file);
        EXPECT_EQ(f.read_string("hscore", "name10", ""), "4TX");
        // Asks for a key the file lacks: handing out the fallback must not store it or count as a
        // change.
        EXPECT_EQ(f.read_real("check", "init", -1), -1);
        EXPECT_TRUE(f.close());
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A save renames a new file into place, which changes the inode even when the bytes are equal.
    // Comparing inode and time therefore catches a needless save that comparing the contents would
    // miss.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(slurp(file), bytes);
    EXPECT_TRUE(strays().empty());
}

TEST_F(SettingsStore, MissingDirectoryIsCreatedAndAnImpossibleOneIsAFailedSave) {
    const fs::path nested = dir / "a" / "b" / "Plinkora.ini";
    {
        SettingsFile f(nested);
        f.write_real("check", "init", 1);
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(SettingsFile(nested).read_real("check", "init", -1), 1);

    // A regular file stands where the parent directory would have to be, so the directory cannot
    // be created. The save has to report that and leave the obstacle as it was.
    spit(dir / "plain", "not a directory");
    SettingsFile f(dir / "plain" / "Plinkora.ini");
    f.write_real("check", "init", 1);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(slurp(dir / "plain"), "not a directory");
}

// --- atomic replace under faults -----------------------------------------------------------

enum class Step { open, write, sync, close, rename, sync_dir };

// Real file operations, with one chosen step failing once or on every call.
class FaultyOps final : public test::RelayFileOps {
public:
    // Left empty, it equals no step, so nothing fails and the class only records the calls.
    std::optional<Step> fail;
    // False spends the fault on the first matching call; true repeats it for as long as this
    // object is used, over several saves as well.
    bool forever = false;
    std::vector<Step> calls;
    std::vector<fs::path> opened, removed;

    bool create_temp(const fs::path& target, fs::path& temp, int& h) override {
        // Returns before touching the disk, so a failed open leaves no temp file to remove.
        if (hit(Step::open)) return false;
        const bool ok = real().create_temp(target, temp, h);
        opened.push_back(temp);
        return ok;
    }
    bool write(int h, std::string_view bytes) override {
        if (hit(Step::write)) {  // a short write that then fails, leaving a torn temp file
            real().write(h, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        return real().write(h, bytes);
    }
    // Here and in rename and sync_dir, hit comes first and short-circuits, so a failed step has no
    // effect on disk. Close differs: it does the real work before reporting the fault.
    bool sync(int h) override { return !hit(Step::sync) && real().sync(h); }
    bool close(int h) override {
        const bool ok = real().close(h);  // the descriptor is gone even when close reports failure
        return !hit(Step::close) && ok;
    }
    bool rename(const fs::path& a, const fs::path& b) override { return !hit(Step::rename) && real().rename(a, b); }
    bool sync_dir(const fs::path& d) override { return !hit(Step::sync_dir) && real().sync_dir(d); }
    // Removal is kept out of the list of steps: it cannot be made to fail, and it does not disturb
    // the order that the tests compare.
    void remove(const fs::path& p) override {
        removed.push_back(p);
        real().remove(p);
    }

private:
    // Records the step before deciding, so calls lists failed attempts too. With forever set,
    // used_ stays false and the fault returns; otherwise the first hit sets it, and a later save
    // through the same object goes through.
    bool hit(Step s) {
        calls.push_back(s);
        if (fail != s || used_) return false;
        used_ = !forever;
        return true;
    }
    bool used_ = false;
};

// Both values differ from those save_new writes, so a file that mixed old and new lines would
// show.
constexpr std::string_view old_table = "[hscore]\nname10=OLD\nscore10=100\n";

// The SettingsFile lives only inside this call, so callers look at the directory after it is gone.
// It keeps a pointer to ops, which must outlive it.
void save_new(const fs::path& file, FileOps& ops, bool& ok) {
    SettingsFile f(file, &ops);
    f.write_string("hscore", "name10", "NEW");
    f.write_string("hscore", "score10", "250");
    ok = f.close();
}

TEST_F(SettingsStore, ASaveRunsItsStepsInOrderThroughATempFileBesideTheOld) {
    spit(file, old_table);
    FaultyOps ops;
    bool ok = false;
    save_new(file, ops, ok);
    EXPECT_TRUE(ok);
    // The order carries the guarantee. The data is synced before the rename, so the name never
    // points to a file whose contents may not have reached the disk; the directory is synced last,
    // because the rename itself is a change to the directory.
    const std::vector<Step> expected = {Step::open, Step::write, Step::sync, Step::close,
                                        Step::rename, Step::sync_dir};
    EXPECT_EQ(ops.calls, expected);
    ASSERT_EQ(ops.opened.size(), 1u);
    // The temp file has to be in the same directory, since a rename cannot cross file systems.
    EXPECT_EQ(ops.opened[0].parent_path(), file.parent_path());
    EXPECT_NE(ops.opened[0], file);
    EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", ""), "NEW");
    EXPECT_TRUE(strays().empty());
}

TEST_F(SettingsStore, AFailedStepLeavesOneWholeFileAndNoTempFile) {
    struct Case { Step step; bool forever; const char* left; };
    // A failed directory sync comes after the rename: the new file is already in place, but the
    // save is still reported as failed because it may not survive a power cut.
    const Case cases[] = {
        {Step::open, false, "OLD"},     {Step::open, true, "OLD"},
        {Step::write, false, "OLD"},    {Step::write, true, "OLD"},
        {Step::sync, false, "OLD"},     {Step::sync, true, "OLD"},
        {Step::close, false, "OLD"},    {Step::close, true, "OLD"},
        {Step::rename, false, "OLD"},   {Step::rename, true, "OLD"},
        {Step::sync_dir, false, "NEW"}, {Step::sync_dir, true, "NEW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << int(c.step) << (c.forever ? " forever" : " once"));
        spit(file, old_table);
        FaultyOps ops;
        ops.fail = c.step;
        ops.forever = c.forever;
        // Starts as true so that the false expected below must come from the save.
        bool ok = true;
        save_new(file, ops, ok);
        EXPECT_FALSE(ok);
        // A failed sync is never tried again on the same data.
        EXPECT_LE(std::count(ops.calls.begin(), ops.calls.end(), Step::sync), 1);
        {
            const SettingsFile after(file);
            EXPECT_EQ(after.read_string("hscore", "name10", "absent"), c.left);
            // The s suffix makes this a comparison of texts. Two plain literals would compare as
            // pointers.
            EXPECT_EQ(after.read_string("hscore", "score10", "absent"), c.left == "OLD"s ? "100" : "250");
        }
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(strays().empty()) << strays().front();

        // The next save: succeeds once the fault has passed, and fails the same way while it stays.
        save_new(file, ops, ok);
        // Uses the same FaultyOps again, with its single fault already spent. For a lasting
        // sync_dir fault the file held NEW after the first save and still does, though both saves
        // report failure.
        EXPECT_EQ(ok, !c.forever);
        EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", ""),
                  c.forever ? c.left : "NEW");
        EXPECT_TRUE(strays().empty());
    }
}

// A save writes a temp file of its own: whatever stands beside the file, a crash's leftover or
// another copy's save under way, is neither read, nor written, nor renamed into place.
TEST_F(SettingsStore, AnotherTempFileBesideTheFileIsLeftAlone) {
    spit(file, old_table);
    for (const char* name : {".tmp", ".tmp-1-1"}) {
        fs::path temp = file;
        temp += name;
        spit(temp, "[hscore]\nname10=TORN");
        EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", ""), "OLD");
        bool ok = false;
        save_new(file, posix_file_ops(), ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", ""), "NEW");
        EXPECT_EQ(slurp(temp), "[hscore]\nname10=TORN");
        fs::remove(temp);
        EXPECT_TRUE(strays().empty());
        // Puts the old table back so that the next name starts from OLD and its NEW cannot be left
        // over from this round.
        spit(file, old_table);
    }
}

// A value whose line the reader would drop must not be written as if it were saved: the save
// fails and the old file stays whole.
TEST_F(SettingsStore, AValueTooLongToReadBackFailsTheSaveAndKeepsTheOldFile) {
    // The bound counts the whole line without its line break, so the seven bytes of "name10=" come
    // off what a value may take.
    const std::size_t room = settings_max_line_bytes - std::string_view("name10=").size();
    struct Case { const char* what; std::string value; bool saved; };
    // A line break is encoded as three bytes, so room / 3 of them is the most that fits. With a
    // room of 10, three take 9 bytes, and a fourth would need 12. The check must therefore measure
    // the encoded text and not the raw one.
    const Case cases[] = {
        {"plain bytes at the bound", std::string(room, 'a'), true},
        {"plain bytes one over", std::string(room + 1, 'a'), false},
        {"encoded bytes at the bound", std::string(room / 3, '\n'), true},
        {"encoded bytes one over", std::string(room / 3 + 1, '\n'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spit(file, old_table);
        {
            SettingsFile f(file);
            f.write_string("hscore", "name10", c.value);
            // Short enough to save by itself, yet it must not reach the file when name10 is
            // refused: a save is whole or it does not happen.
            f.write_string("hscore", "score10", "250");
            EXPECT_EQ(f.close(), c.saved);
        }
        const SettingsFile after(file);
        EXPECT_EQ(after.read_string("hscore", "name10", "absent"), c.saved ? c.value : "OLD");
        EXPECT_EQ(after.read_string("hscore", "score10", "absent"), c.saved ? "250" : "100");
        EXPECT_TRUE(strays().empty());
    }
}

// A save killed half-way leaves its temp file behind; the next save clears it away once its
// process is gone, and only then.
TEST_F(SettingsStore, ATempFileOfAProcessThatIsGoneIsClearedByTheNextSave) {
    spit(file, old_table);
    const pid_t child = ::fork();
    // Leaves by _exit so that the child does not run the test program's exit handlers or flush its
    // copied output buffers a second time.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now, so its process id is released. An exited child that
    // nobody has waited for would still count as an existing process.
    const fs::path dead = fs::path(file) += ".tmp-" + std::to_string(child) + "-1";
    // The parent of the test process is a convenient id of a running process other than this one.
    // Its temp file stands for a save under way and has to stay.
    const fs::path alive = fs::path(file) += ".tmp-" + std::to_string(::getppid()) + "-1";
    spit(dead, "[hscore]\nname10=TORN");
    spit(alive, "[hscore]\nname10=BUSY");
    bool ok = false;
    save_new(file, posix_file_ops(), ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(slurp(alive), "[hscore]\nname10=BUSY");
}

// Whatever lies in a temp file's place, a save writes only a new file of its own: links at the
// names this process would take first are passed over, not followed.
TEST_F(SettingsStore, ALinkInTheTempFilesPlaceIsNotWrittenThrough) {
    spit(file, old_table);
    const fs::path victim = dir / "victim";
    spit(victim, "untouched");
    std::vector<fs::path> links{fs::path(file) += ".tmp"};
    // Takes the first twenty numbered names for this process id, so a save that picks its name by
    // counting has to get past the links.
    for (int n = 1; n <= 20; ++n) links.push_back(fs::path(file) += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    for (const fs::path& link : links) fs::create_symlink(victim, link);
    bool ok = false;
    save_new(file, posix_file_ops(), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(slurp(victim), "untouched");
    // If a link had been taken for the temp file and renamed, the settings file would now be a
    // link to the victim.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", ""), "NEW");
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link;
}

// --- damaged and hostile files -------------------------------------------------------------

struct Line { std::string section, key, value; };

// The order matters: sections are grouped and keys sorted, as the writer puts them out.
// sample_file emits the lines as they stand, so an entry out of order would break the byte
// comparison with a saved file.
const std::vector<Line>& sample_lines() {
    static const std::vector<Line> lines = {
        {"check", "date", "45000.5"}, {"check", "init", "1"},
        {"hscore", "name00", "h\x8C\x89"}, {"hscore", "name10", "4TX"},
        {"hscore", "name11", "a b=c\n[d]"}, {"hscore", "score00", "ab\x60"},
        {"hscore", "score10", "100"},
    };
    return lines;
}

std::string sample_file() {
    std::string out;
    std::string section;
    for (const auto& l : sample_lines()) {
        // Writes a header only when the section changes, and remembers the new name within the
        // same expression.
        if (l.section != section) out += "[" + (section = l.section) + "]\n";
        out += l.key + "=" + encode_value(l.value) + "\n";
    }
    return out;
}

TEST_F(SettingsStore, WrittenFileHasTheExpectedForm) {
    {
        SettingsFile f(file);
        for (const auto& l : sample_lines()) f.write_string(l.section, l.key, l.value);
        ASSERT_TRUE(f.close());
    }
    // The expected text is built without SettingsFile, so a writer and reader that agreed on a
    // different layout would still fail here.
    EXPECT_EQ(slurp(file), sample_file());
}

TEST_F(SettingsStore, ATruncatedFileKeepsEveryWholeLine) {
    const std::string full = sample_file();
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        spit(file, full.substr(0, cut));
        const SettingsFile f(file);
        for (const auto& l : sample_lines()) {
            const std::string line = l.key + "=" + encode_value(l.value) + "\n";
            // The offset just past this entry's line break. The entry counts as whole when the cut
            // lies at or after it.
            const std::size_t end = full.find(line) + line.size();
            // The literal is split because a hex escape takes in every hex digit that follows, and
            // the a of "absent" is one. The leading \x01 keeps the fallback apart from the sample
            // values.
            const std::string got = f.read_string(l.section, l.key, "\x01" "absent");
            if (end <= cut)
                EXPECT_EQ(got, l.value) << l.key;
            else  // a cut line is absent or a cut copy of the value, never anything else
                EXPECT_TRUE(got == "\x01" "absent" || l.value.starts_with(got)) << l.key << " read " << got;
        }
    }
}

TEST_F(SettingsStore, DamagedTailsAndOddLinesKeepTheIntactKeys) {
    // A fixed seed with mt19937 gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string random_tail;
    for (int i = 0; i < 4096; ++i) random_tail += static_cast<char>(rng() & 0xFF);
    const std::string full = sample_file();
    const std::string crlf = [&] {
        std::string s;
        // Only line ends are changed, because a line break inside a value is already written as
        // %0A.
        for (const char c : full) s += c == '\n' ? "\r\n"s : std::string(1, c);
        return s;
    }();
    // Five bytes over the bound, by the length of "long=".
    const std::string long_line = "long=" + std::string(settings_max_line_bytes, 'a') + "\n";
    struct Case { const char* what; std::string text; };
    const Case cases[] = {
        {"zeros tail", full + std::string(5000, '\0')},
        {"spaces tail", full + std::string(5000, ' ')},
        {"random tail", full + random_tail},
        {"CRLF", crlf},
        {"BOM", "\xEF\xBB\xBF" + full},
        {"BOM and CRLF", "\xEF\xBB\xBF" + crlf},
        {"200-byte line", "[x]\nk=" + std::string(200, 'a') + "\n" + full},
        {"1 KiB line", "[x]\nk=" + std::string(1024, 'a') + "\n" + full},
        {"64 KiB line", "[check]\n" + long_line.substr(0, 5) + std::string(65536, 'a') + "\n" + full},
        {"over-long line between keys", full.substr(0, full.find("[hscore]")) + long_line +
                                            full.substr(full.find("[hscore]"))},
        {"sections out of order", full.substr(full.find("[hscore]")) + full.substr(0, full.find("[hscore]"))},
        {"later duplicates", full + "[hscore]\nname10=EVIL\n[check]\ninit=-1\n"},
        {"blank lines, comments, spaces", "\n\n; note\n# note\n" + [&] {
             // Spaces go around separators only, since an = inside a value is written as %3D. Each
             // line also gains trailing spaces and a blank line after it.
             std::string s;
             for (const char c : full) s += c == '=' ? " = "s : c == '\n' ? "  \n\n"s : std::string(1, c);
             return s;
         }()},
        {"keys before any section", "init=-1\nname10=EVIL\n" + full},
        {"broken headers", "[check\ninit=-1\n[]\ninit=-1\n[a b]\ninit=-1\n" + full},
        {"undecodable duplicates first", "[hscore]\nname10=%4\nname10=E V\n" + full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spit(file, c.text);
        const SettingsFile f(file);
        for (const auto& l : sample_lines())
            EXPECT_EQ(f.read_string(l.section, l.key, "absent"), l.value) << l.key;
        // Two cases put an over-long line under [check]. It must be dropped whole, not cut to the
        // bound, and the lines after it must still be read.
        EXPECT_EQ(f.read_string("check", "long", "absent"), "absent");
    }
}

TEST_F(SettingsStore, LinesAtTheLengthBound) {
    const std::string key = "k=";
    const std::string at_bound(settings_max_line_bytes - key.size(), 'a');
    // "j=" is as long as "k=", so the one extra letter puts that line exactly one byte over. It is
    // lost while the lines around it are kept.
    spit(file, "[s]\n" + key + at_bound + "\n" + "j=" + at_bound + "a\n" + "[t]\nk=" + at_bound + "\r\n");
    const SettingsFile f(file);
    EXPECT_EQ(f.read_string("s", "k", "absent"), at_bound);
    EXPECT_EQ(f.read_string("s", "j", "absent"), "absent");
    EXPECT_EQ(f.read_string("t", "k", "absent"), at_bound);  // the CR does not count
}

TEST_F(SettingsStore, AHugeOrStrangeFileReadsAsEmpty) {
    const std::string full = sample_file();
    // Exactly at the bound: read. One byte over, or 100 MB: empty.
    spit(file, full + std::string(settings_max_file_bytes - full.size(), '\n'));
    EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", "absent"), "4TX");
    spit(file, full + std::string(settings_max_file_bytes - full.size() + 1, '\n'));
    EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", "absent"), "absent");
    spit(file, full);
    // Grows the file with zeros after the valid lines, so the sample is still at its start and
    // only the size can make it read as empty.
    fs::resize_file(file, 100'000'000);
    EXPECT_EQ(SettingsFile(file).read_string("hscore", "name10", "absent"), "absent");

    // A directory in the file's place reads as empty, and saving over it fails cleanly.
    fs::remove(file);
    fs::create_directory(file);
    SettingsFile f(file);
    EXPECT_EQ(f.read_real("check", "init", -1), -1);
    f.write_real("check", "init", 1);
    // A file cannot be renamed over a directory. The temp file made for the attempt must be gone
    // afterwards, as the last check confirms.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(strays().empty());
}

TEST_F(SettingsStore, RewritingADamagedFileKeepsTheFirstOfDuplicatesAndOtherKeys) {
    spit(file, "[zeta]\nkeep=1\n[hscore]\nname10=FIRST\nname10=SECOND\nbad=%4\n");
    {
        SettingsFile f(file);
        EXPECT_EQ(f.read_string("hscore", "name10", ""), "FIRST");
        f.write_string("hscore", "score10", "100");
        ASSERT_TRUE(f.close());
    }
    // The whole file is written anew in sorted order, so [hscore] comes before [zeta] although it
    // stood after it. SECOND and the undecodable bad are gone because the reader had dropped them,
    // while keep survives without having been asked for.
    EXPECT_EQ(slurp(file), "[hscore]\nname10=FIRST\nscore10=100\n[zeta]\nkeep=1\n");
}

}  // namespace
}  // namespace plk
