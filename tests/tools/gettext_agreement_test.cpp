// quillfold-check reads PO files as gettext does. A table of PO inputs is built with gettext's
// own tools: a sample file converted into every charset of the table with msgcat, the same
// turned into a .mo file by msgfmt and back by msgunfmt, the syntax variants gettext accepts
// and the faults msgfmt rejects as fatal. Where msgfmt accepts a file, the checker's reading
// (msgctxt, msgid, msgid_plural, each msgstr, the fuzzy flag) must equal gettext's, as msgcat
// writes it in UTF-8 without wrapping; where msgfmt refuses it, the checker must report an
// error. Where msgconv converts a file into CP932, the checker must find in the converted file
// what it finds in the original. Needs gettext (scripts/setup.sh installs it).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>  // getpid: files of each process, since suites may run side by side

#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/reading/po_reader.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {
namespace {

// An entry as both sides read it, its strings in UTF-8.
struct Reading {
    std::optional<std::string> context;
    std::string original;
    std::optional<std::string> originalPlural;
    std::vector<std::string> translations;
    bool fuzzy = false;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& reading, std::ostream* out) {
    *out << "{ctxt=" << (reading.context ? "\"" + *reading.context + "\"" : "none") << " id=\"" << reading.original
         << "\"";
    if (reading.originalPlural) *out << " plural=\"" << *reading.originalPlural << "\"";
    for (const std::string& translation : reading.translations) *out << " str=\"" << translation << "\"";
    *out << (reading.fuzzy ? " fuzzy}" : "}");
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a command; what it writes to standard error is kept for the failure message.
std::string lastErrors;
int shell(const std::string& command) {
    const std::filesystem::path errors =
        std::filesystem::temp_directory_path() / ("quillfold-gettext-errors-" + std::to_string(getpid()) + ".txt");
    const int status = std::system((command + " >/dev/null 2>'" + errors.string() + "'").c_str());
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    lastErrors = text.str();
    return status;
}

std::string quotedPath(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// A C-escaped string of msgcat's output, decoded.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 >= text.size()) {
            out += text[at];
            continue;
        }
        const char letter = text[++at];
        switch (letter) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            default:
                if (letter >= '0' && letter <= '7') {
                    int value = 0;
                    std::size_t digits = 0;
                    while (digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7') {
                        value = value * 8 + (text[at++] - '0');
                        ++digits;
                    }
                    --at;
                    out += static_cast<char>(value);
                } else {
                    out += letter;
                }
        }
    }
    return out;
}

// gettext's reading: msgcat's normalised output (UTF-8, one string per line, no wrapping)
// read line by line; the header and obsolete entries left out.
std::vector<Reading> gettextReading(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path normalised = folder / "msgcat-output.po";
    std::filesystem::remove(normalised);
    if (shell("msgcat --no-wrap --to-code=UTF-8 -o " + quotedPath(normalised) + " " + quotedPath(file)) != 0) {
        ADD_FAILURE() << "msgcat refused " << file << " though msgfmt took it: " << lastErrors;
        return {};
    }
    std::vector<Reading> entries;
    std::optional<Reading> current;
    std::string* into = nullptr;
    bool fuzzy = false;
    const auto finish = [&] {
        if (current && !(current->original.empty() && !current->context)) entries.push_back(*current);
        current.reset();
        into = nullptr;
    };
    std::istringstream lines(readBytes(normalised));
    for (std::string line; std::getline(lines, line);) {
        const auto string = [&](std::size_t from) {
            const std::size_t open = line.find('"', from);
            return unescape(std::string_view(line).substr(open + 1, line.rfind('"') - open - 1));
        };
        if (line.empty() || line.rfind("#~", 0) == 0) {
            finish();
            continue;
        }
        if (line.rfind("#,", 0) == 0) {
            finish();
            fuzzy = line.find("fuzzy") != std::string::npos;
            continue;
        }
        if (line[0] == '#') continue;
        if (line[0] == '"') {
            if (into != nullptr) *into += string(0);
            continue;
        }
        const std::string keyword = line.substr(0, line.find_first_of(" ["));
        if (keyword == "msgctxt" || (keyword == "msgid" && (!current || !current->translations.empty()))) {
            finish();
            current.emplace();
            current->fuzzy = fuzzy;
            fuzzy = false;
        }
        if (!current || (keyword != "msgctxt" && keyword != "msgid" && keyword != "msgid_plural" && keyword != "msgstr")) {
            into = nullptr;  // a domain line
            continue;
        }
        if (keyword == "msgctxt") into = &current->context.emplace();
        if (keyword == "msgid") into = &current->original;
        if (keyword == "msgid_plural") into = &current->originalPlural.emplace();
        if (keyword == "msgstr") into = &current->translations.emplace_back();
        *into = string(keyword.size());
    }
    finish();
    return entries;
}

// A string in the file's charset, in UTF-8 as iconv would convert it.
std::string toUtf8(std::string_view bytes, const TextEncoding* charset) {
    if (charset == nullptr) return std::string(bytes);
    std::string out;
    while (!bytes.empty()) {
        const std::size_t length = std::max<std::size_t>(charset->characterLength(bytes), 1);
        const std::optional<char32_t> codePoint = charset->decode(bytes.substr(0, length));
        if (codePoint) {
            appendUtf8(out, *codePoint);
        } else {
            out += "<invalid>";
        }
        bytes.remove_prefix(length);
    }
    return out;
}

struct CheckerReading {
    std::vector<Reading> entries;
    std::vector<std::string> errors;
};

CheckerReading checkerReading(const std::string& bytes) {
    CheckerReading reading;
    PoReader reader(bytes);
    std::vector<PoProblem> problems;
    PoEntry entry;
    while (reader.next(entry, problems)) {
        if (entry.isHeader()) continue;
        const TextEncoding* const charset = reader.charset();
        Reading read;
        if (entry.context) read.context = toUtf8(entry.context->bytes, charset);
        read.original = toUtf8(entry.original.bytes, charset);
        if (entry.originalPlural) read.originalPlural = toUtf8(entry.originalPlural->bytes, charset);
        for (const PoString& translation : entry.translations) read.translations.push_back(toUtf8(translation.bytes, charset));
        read.fuzzy = entry.fuzzy;
        reading.entries.push_back(std::move(read));
    }
    for (const PoProblem& problem : problems) {
        if (problem.severity == PoProblem::Severity::error) {
            reading.errors.push_back(std::to_string(problem.position.line) + ": " + problem.message);
        }
    }
    return reading;
}

class GettextAgreement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(shell("command -v msgfmt && command -v msgcat && command -v msgunfmt"), 0)
            << "gettext's msgfmt, msgcat and msgunfmt are needed (run scripts/setup.sh)";
    }
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillfold-gettext-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Checks one input against gettext; returns whether msgfmt accepted it.
    bool agree(const std::filesystem::path& file, const std::string& what) {
        const bool accepted = shell("msgfmt -o /dev/null " + quotedPath(file)) == 0;
        const std::string bytes = readBytes(file);
        const CheckerReading checker = checkerReading(bytes);
        if (!accepted) {
            EXPECT_FALSE(checker.errors.empty()) << what << ": msgfmt refuses the file, the checker reports no error\n"
                                                 << bytes;
            return false;
        }
        EXPECT_THAT(checker.errors, ::testing::IsEmpty()) << what << ": msgfmt accepts the file\n" << bytes;
        EXPECT_EQ(checker.entries, gettextReading(file, folder_)) << what << "\n" << bytes;
        return true;
    }

    std::filesystem::path folder_;
};

// The sample's translations in each charset (gettext converts only files whose msgids are
// ASCII) of the table, with characters whose second byte is 0x5C
// in the double-byte ones.
struct Charset {
    const char* name;     // as the header names it
    // The name msgcat converts to (gettext refuses to write names it deems unportable); null
    // for a charset gettext does not know at all.
    const char* convert;
    const char* sample;
};
constexpr Charset charsets[] = {
    {"UTF-8", "UTF-8", "Grüße, 表示 Жар ✓"},
    // with user-defined characters, which gettext reads as the Private Use Area (U+E000, U+E757:
    // 0xF040 and 0xF9FC of CP932; U+F6B1, U+F848: 0xC6A1 and 0xC8FE of BIG5)
    {"CP932", "CP932", "表示 予兔 ソ能 \xEE\x80\x80\xEE\x9D\x97"},
    {"SHIFT_JIS", "CP932", "表示 予兔 ソ能"},
    {"GBK", "GBK", "显示 乗俓僜"},
    {"CP936", nullptr, "显示 乗俓僜"},
    {"BIG5", "BIG5", "許功蓋 么佢俞 \xEF\x9A\xB1\xEF\xA1\x88"},
    {"CP950", "BIG5", "許功蓋 么佢俞 \xEF\x9A\xB1"},
    {"EUC-KR", "EUC-KR", "한국어 표시"},
    {"CP949", "EUC-KR", "한국어 표시"},
    {"CP1250", "CP1250", "Żółć ěš"},
    {"CP1251", "CP1251", "Жар-птица"},
    {"CP1252", "CP1252", "Grüße € œ"},
    {"CP1253", "CP1253", "Ελληνικά"},
    {"CP1254", "CP1254", "Türkçe ğış"},
    {"CP1255", "CP1255", "₪ ‰ ״"},  // msgfmt 0.21 aborts on letters in CP1255, which iconv reads statefully
    {"CP1256", "CP1256", "العربية"},
    {"CP1257", "CP1257", "Ąžuolas ū"},
    {"CP1258", nullptr, "Đà ₫"},
    {"ISO-8859-1", "ISO-8859-1", "Grüße"},
    {"ISO-8859-2", "ISO-8859-2", "Żółć"},
    {"ISO-8859-3", "ISO-8859-3", "Ħaġ"},
    {"ISO-8859-4", "ISO-8859-4", "Ķļ"},
    {"ISO-8859-5", "ISO-8859-5", "Жар"},
    {"ISO-8859-6", "ISO-8859-6", "عربي"},
    {"ISO-8859-7", "ISO-8859-7", "Ελλάδα"},
    {"ISO-8859-8", "ISO-8859-8", "עברית"},
    {"ISO-8859-9", "ISO-8859-9", "Türkçe ğış"},
    {"ISO-8859-13", "ISO-8859-13", "Ąžuolas"},
    {"ISO-8859-15", "ISO-8859-15", "€ œ Grüße"},
    {"KOI8-R", "KOI8-R", "Жар-птица"},
    {"KOI8-U", "KOI8-U", "Їжак"},
    // the charsets only PO files use: half-width katakana and JIS X 0212 (é, ～) in EUC-JP, GB 2312's
    // own middle dot and bar, GB18030's four-byte characters up to the supplementary planes, its
    // user-defined ones (U+E000, U+E234, U+E4C6: 0xAAA1, 0xF8A1, 0xA140) and those of the places
    // GBK leaves empty (U+E766: 0xA2AB)
    {"EUC-JP", "EUC-JP", "表示 ソ能 ｱｲ é ～"},
    {"GB2312", "GB2312", "显示 ・ ―"},
    {"GB18030", "GB18030", "显示 Grüße 한국어 😀 ḿ \xEE\x80\x80\xEE\x88\xB4\xEE\x93\x86\xEE\x9D\xA6"},
    {"CP850", "CP850", "Grüße ½ ╔"},
    {"CP866", "CP866", "Жар-птица ё"},
    {"CP874", "CP874", "ภาษาไทย €"},
    {"TIS-620", "TIS-620", "ภาษาไทย"},
    {"ISO-8859-14", "ISO-8859-14", "Ŵŷ ḃ ẅ"},
    {"KOI8-T", "KOI8-T", "Тоҷикӣ"},
    {"GEORGIAN-PS", "GEORGIAN-PS", "ქართული"},
    // 功's second byte 0x5C, and HKSCS's own characters, of the BMP (㇀, 䏰) and beyond it (𠄌)
    {"BIG5-HKSCS", "BIG5-HKSCS", "許功蓋 ㇀ 䏰 𠄌"},
};

std::string sampleFile(std::string_view sample) {
    std::string file =
        "# A translator's comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
        "\n"
        "#: Map001/EV005\n"
        "msgctxt \"shop\"\n"
        "msgid \"Gold: \\\\V[12]\"\n"
        "msgstr \"@ \\\\V[12]\"\n"
        "\n"
        "#, fuzzy, c-format\n"
        "msgid \"Hero: \\\\N[1]\\n\"\n"
        "\"line two\"\n"
        "msgstr \"@: \\\\N[1]\\n\"\n"
        "\"zwei\\t\\\"q\\\"\"\n"
        "\n"
        "msgid \"one \\\\b[4]\"\n"
        "msgid_plural \"many \\\\b[4]\"\n"
        "msgstr[0] \"@ \\\\b[4]\"\n"
        "msgstr[1] \"@\\\\b[4] \\\\b[4]\"\n"
        "\n"
        "msgid \"untranslated\"\n"
        "msgstr \"\"\n"
        "\n"
        "#~ msgid \"old\"\n"
        "#~ msgstr \"@\"\n";
    for (std::size_t at = file.find('@'); at != std::string::npos; at = file.find('@', at)) {
        file.replace(at, 1, sample);
        at += sample.size();
    }
    return file;
}

// The header of a file msgcat wrote, renamed to the charset of the table (the same table).
void renameCharset(const std::filesystem::path& file, const Charset& charset) {
    std::string bytes = readBytes(file);
    const std::string written = std::string("charset=") + charset.convert + "\\n";
    const std::size_t at = bytes.find(written);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, written.size(), std::string("charset=") + charset.name + "\\n");
    writeBytes(file, bytes);
}

TEST_F(GettextAgreement, TheSampleInEveryCharsetIsReadAsGettextReadsItAlsoAfterMsgfmtAndMsgunfmt) {
    for (const Charset& charset : charsets) {
        SCOPED_TRACE(charset.name);
        ASSERT_TRUE(poCharsetNamed(charset.name)) << "the table lacks " << charset.name;
        const std::filesystem::path utf8 = folder_ / "sample-utf8.po";
        writeBytes(utf8, sampleFile(charset.sample));
        const std::filesystem::path converted = folder_ / (std::string(charset.name) + ".po");
        // gettext knows no charset CP936 or CP1258: msgfmt reads such a file byte by byte, and
        // takes the second byte 0x5C of a GBK character for a backslash. The file is made with
        // iconv instead; the checker must refuse it where msgfmt does, and read it otherwise as
        // gettext reads the UTF-8 file.
        if (charset.convert == nullptr) {
            const std::filesystem::path renamed = folder_ / "renamed-utf8.po";
            writeBytes(renamed, std::regex_replace(readBytes(utf8), std::regex("charset=UTF-8"),
                                                   std::string("charset=") + charset.name));
            ASSERT_EQ(shell("iconv -f UTF-8 -t " + std::string(charset.name) + " -o " + quotedPath(converted) + " " +
                            quotedPath(renamed)),
                      0)
                << lastErrors;
            const bool accepted = shell("msgfmt -o /dev/null " + quotedPath(converted)) == 0;
            const CheckerReading checker = checkerReading(readBytes(converted));
            EXPECT_EQ(checker.errors.empty(), accepted) << ::testing::PrintToString(checker.errors);
            if (accepted) {
                EXPECT_EQ(checker.entries, gettextReading(utf8, folder_));
            }
            continue;
        }
        ASSERT_EQ(shell("msgcat --to-code=" + std::string(charset.convert) + " -o " + quotedPath(converted) + " " +
                        quotedPath(utf8)),
                  0)
            << lastErrors;
        renameCharset(converted, charset);
        // iconv's SHIFT_JIS reads the byte 0x5C as the yen sign; Windows' code page 932, which the
        // game uses and the table gives that name, reads it as the backslash. gettext is asked
        // in the name it reads as code page 932.
        const bool yen = std::string_view(charset.name) == "SHIFT_JIS";

        if (!yen) {
            EXPECT_TRUE(agree(converted, std::string("msgcat --to-code=") + charset.name));
        }
        const std::filesystem::path mo = folder_ / "sample.mo";
        const std::filesystem::path unformatted = folder_ / (std::string(charset.name) + "-msgunfmt.po");
        ASSERT_EQ(shell("msgfmt --use-fuzzy -o " + quotedPath(mo) + " " + quotedPath(converted)), 0) << lastErrors;
        ASSERT_EQ(shell("msgunfmt -o " + quotedPath(unformatted) + " " + quotedPath(mo)), 0) << lastErrors;
        if (!yen) {
            EXPECT_TRUE(agree(unformatted, std::string("msgfmt and msgunfmt of ") + charset.name));
        }
        if (yen) {
            // The same bytes under the name CP932 agree with gettext, and the checker reads
            // both names alike.
            std::string bytes = readBytes(converted);
            const std::string asCp932 = std::regex_replace(bytes, std::regex("charset=SHIFT_JIS"), "charset=CP932");
            writeBytes(folder_ / "as-cp932.po", asCp932);
            EXPECT_TRUE(agree(folder_ / "as-cp932.po", "SHIFT_JIS read as CP932"));
            EXPECT_EQ(checkerReading(bytes).entries, checkerReading(asCp932).entries);
        }
    }
}

// The findings of a run with the game's code page shift_jis: the finding lines, without the
// file's lines under them and the notes that explain a kind once a run, the file's path as FILE
// (and without columns unless `columns`), and the summary.
std::vector<std::string> cp932Findings(const std::filesystem::path& file, bool columns) {
    std::ostringstream out;
    std::ostringstream errors;
    runCheck({"--encoding", "shift_jis", file.string()}, out, errors);
    std::vector<std::string> findings;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(quillfold-check --explain ") != std::string::npos) continue;
        if (line.rfind(file.string() + ":", 0) == 0) {
            line = "FILE" + line.substr(file.string().size());
            if (!columns) line = std::regex_replace(line, std::regex("^FILE:([0-9]+):[0-9]+:"), "FILE:$1:");
            findings.push_back(line);
        } else if (!line.empty() && line[0] != ' ') {
            findings.push_back(line);
        }
    }
    return findings;
}

// A PO file whose entries translate "Item N \\V[N]" as each of `translations`.
std::string translationsFile(const std::vector<std::string>& translations) {
    std::string file =
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Plural-Forms: nplurals=1; plural=0;\\n\"\n";
    for (std::size_t index = 0; index < translations.size(); ++index) {
        const std::string escape = "\\\\V[" + std::to_string(index + 1) + "]";
        file += "\nmsgid \"Item " + std::to_string(index + 1) + " " + escape + "\"\nmsgstr \"" + translations[index] + " " +
                escape + "\"\n";
    }
    return file;
}

TEST_F(GettextAgreement, AFileAndWhatMsgconvMakesOfItInCp932GiveTheSameFindings) {
    ASSERT_EQ(shell("command -v msgconv"), 0) << "gettext's msgconv is needed (run scripts/setup.sh)";
    // Ten characters whose second byte in CP932 is 0x5C, each in a message of its own: the game
    // reads each whole, no finding. Then the characters that EUC-JP and UTF-8 hold in other forms than CP932
    // (the wave dash U+301C for U+FF5E, ...), which msgconv converts to CP932's, and which are
    // no findings.
    std::vector<std::string> japanese = {"表の", "ソの", "能の", "予の", "十の", "申の", "暴の", "兔の", "構の", "噂の",
                                         "〜‖−¢£¬"};
    // and for the files that can hold them: the yen sign and the overline, which CP932 turns
    // into the backslash and the tilde, and the em dash, into the bar U+2015 (0x81 0x5C), a
    // character again
    std::vector<std::string> more = japanese;
    more.insert(more.end(), {"¥100 ‾", "— x"});
    struct Source {
        const char* charset;
        const std::vector<std::string>* translations;
        bool sameColumns;  // each character as long in bytes as in CP932
        const char* summary;
    };
    const Source sources[] = {
        {"EUC-JP", &japanese, true, "1 file, 11 messages: 0 errors, 0 warnings (code page shift_jis)"},
        {"GB18030", &more, false, "1 file, 13 messages: 1 error, 0 warnings (code page shift_jis)"},
        {"UTF-8", &more, false, "1 file, 13 messages: 1 error, 0 warnings (code page shift_jis)"},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.charset);
        const std::filesystem::path utf8 = folder_ / "utf8.po";
        writeBytes(utf8, translationsFile(*source.translations));
        const std::filesystem::path file = folder_ / "source.po";
        const std::filesystem::path cp932 = folder_ / "cp932.po";
        ASSERT_EQ(shell("msgconv --no-wrap -t " + std::string(source.charset) + " -o " + quotedPath(file) + " " +
                        quotedPath(utf8)),
                  0)
            << lastErrors;
        ASSERT_EQ(shell("msgconv --no-wrap -t CP932 -o " + quotedPath(cp932) + " " + quotedPath(file)), 0) << lastErrors;
        const std::vector<std::string> findings = cp932Findings(file, source.sameColumns);
        const std::vector<std::string> inCp932 = cp932Findings(cp932, source.sameColumns);
        ASSERT_FALSE(findings.empty());
        // A clean run says so after its summary.
        const bool clean = std::string_view(source.summary).find(": 0 errors, 0 warnings") != std::string_view::npos;
        ASSERT_GE(findings.size(), clean ? 2U : 1U);
        if (clean) {
            EXPECT_EQ(findings.back(), "No problems found.");
        }
        EXPECT_EQ(findings[findings.size() - (clean ? 2 : 1)], source.summary);
        if (source.translations == &japanese) {
            EXPECT_EQ(findings, inCp932);
            continue;
        }
        // The yen sign, which CP932 holds as the backslash's byte, is named as the file writes
        // it, at the same place as the backslash in the converted file.
        ASSERT_EQ(findings.size(), 2U);
        ASSERT_EQ(inCp932.size(), 3U);  // the error and its note
        EXPECT_THAT(findings[0], ::testing::HasSubstr("FILE:40: error: '¥' is a '\\' to the game: \"Missing closing bracket"));
        EXPECT_THAT(inCp932[0], ::testing::HasSubstr("FILE:40: error: Missing closing bracket"));
        EXPECT_EQ(findings.back(), inCp932.back());
    }
}

struct Construct {
    const char* name;
    std::string_view file;
};

constexpr std::string_view cp932Header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP932\\n\"\n\n";

// Hand-made inputs: syntax that gettext accepts, and each fault msgfmt calls fatal.
const Construct constructs[] = {
    {"no blanks between keywords and strings", "msgid\"x\"msgstr\"y\"\n"},
    {"blanks in a plural index and two strings on one line",
     "msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr [0] \"a\" \"b\"\nmsgstr[ 1 ]\"c\"\n"},
    {"entries on one line", "msgid \"x\" msgstr \"a\" msgid \"y\" msgstr \"b\"\n"},
    {"tabs, form feeds and CR LF", "msgid\t\"a\"\r\nmsgstr\f\"b\"\r\n"},
    {"octal and hex escapes", "msgid \"x\"\nmsgstr \"\\101\\1017|\\x41|\\x4a\\x4A\\t\"\n"},
    {"a plural index beyond two", "msgid \"x\"\nmsgid_plural \"y\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] \"c\"\n"},
    {"leading zeros in a plural index", "msgid \"x\"\nmsgid_plural \"y\"\nmsgstr[00] \"a\"\nmsgstr[1] \"b\"\n"},
    {"a domain", "domain \"foo\"\nmsgid \"x\"\nmsgstr \"a\"\n"},
    {"the same msgid in two contexts", "msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"1\"\n\nmsgid \"x\"\nmsgstr \"2\"\n"},
    {"a previous msgid and a fuzzy entry", "#, fuzzy\n#| msgid \"old\"\nmsgid \"x\"\nmsgstr \"a\"\n"},
    {"obsolete entries", "msgid \"x\"\nmsgstr \"a\"\n\n#~ msgid \"o\"\n#~ msgstr \"p\"\n"},
    {"no header", "msgid \"x\"\nmsgstr \"y\"\n"},
    {"an empty file", ""},
    {"a Shift_JIS backslash byte before a quote", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP932\\n\"\n\n"
                                                  "msgid \"x\"\nmsgstr \"\x95\x5C\"\n"},
    // faults
    {"a missing msgstr", "msgid \"x\"\n\nmsgid \"y\"\nmsgstr \"z\"\n"},
    {"a missing msgstr at the end", "msgid \"x\"\n"},
    {"a duplicate entry", "msgid \"x\"\nmsgstr \"a\"\n\nmsgid \"x\"\nmsgstr \"b\"\n"},
    {"a duplicate entry with context", "msgctxt \"c\"\nmsgid \"x\"\nmsgstr \"a\"\n\nmsgctxt \"c\"\nmsgid \"x\"\nmsgstr \"b\"\n"},
    {"msgid_plural with a plain msgstr", "msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr \"a\"\n"},
    {"msgstr[0] without msgid_plural", "msgid \"x\"\nmsgstr[0] \"a\"\n"},
    {"an unterminated string", "msgid \"x\"\nmsgstr \"a\n"},
    {"an unterminated string at the end of the file", "msgid \"x\"\nmsgstr \"a"},
    {"plural forms out of order", "msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[1] \"a\"\nmsgstr[0] \"b\"\n"},
    {"two msgstr", "msgid \"x\"\nmsgstr \"a\"\nmsgstr \"b\"\n"},
    {"a comment inside an entry", "msgid \"x\"\n# c\nmsgstr \"y\"\n"},
    {"an unknown escape", "msgid \"x\"\nmsgstr \"\\q\"\n"},
    {"an apostrophe escape", "msgid \"x\"\nmsgstr \"\\'\"\n"},
    {"a question-mark escape", "msgid \"x\"\nmsgstr \"\\?\"\n"},
    {"\\x without digits", "msgid \"x\"\nmsgstr \"\\x\"\n"},
    {"an unknown keyword", "msgid \"x\"\nmsgstr \"a\" tail\n"},
    {"a keyword in capitals", "MSGID \"x\"\nmsgstr \"b\"\n"},
    {"msgctxt alone", "msgctxt \"c\"\n"},
    {"a previous msgid before a flag comment", "#| msgid \"old\"\n#, fuzzy\nmsgid \"x\"\nmsgstr \"a\"\n"},
    {"the context separator in a msgid", "msgid \"a\\004b\"\nmsgstr \"x\"\n"},
    {"a line break at the end of the msgid only", "msgid \"x\\n\"\nmsgstr \"a\"\n"},
    {"a line break at the start of the msgstr only", "msgid \"x\"\nmsgstr \"\\na\"\n"},
    {"a broken obsolete entry", "#~ msgid \"o\n#~ msgstr \"p\"\n"},
    {"a byte that is no UTF-8", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                "msgid \"x\"\nmsgstr \"\xE9t\xC3\xA9\"\n"},
    {"an overlong UTF-8 form", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                               "msgid \"x\"\nmsgstr \"\xC0\xAF\"\n"},
    {"an unassigned Shift_JIS pair", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=SHIFT_JIS\\n\"\n\n"
                                     "msgid \"x\"\nmsgstr \"\x85\x40\"\n"},
    {"a Shift_JIS lead byte before a quote", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP932\\n\"\n\n"
                                             "msgid \"x\"\nmsgstr \"\x95\"\n"},
    {"a GBK lead byte before a blank", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=GBK\\n\"\n\n"
                                       "msgid \"x\"\nmsgstr \"\x81 \"\n"},
    {"a Big5 lead byte before a blank", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=BIG5\\n\"\n\n"
                                        "msgid \"x\"\nmsgstr \"\xA4 \"\n"},
    // gettext's SHIFT_JIS and EUC-KR hold less than Windows' CP932 and CP949; a name gettext does
    // not know is read byte by byte, a second byte 0x5C being a backslash
    {"a NEC sign under SHIFT_JIS", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Shift_JIS\\n\"\n\n"
                                   "msgid \"x\"\nmsgstr \"\x87\x40\"\n"},
    {"a NEC sign under CP932", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP932\\n\"\n\n"
                               "msgid \"x\"\nmsgstr \"\x87\x40\"\n"},
    {"a UHC syllable under EUC-KR", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-KR\\n\"\n\n"
                                    "msgid \"x\"\nmsgstr \"\x81\x41\"\n"},
    {"a UHC syllable under CP949", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=cp949\\n\"\n\n"
                                   "msgid \"x\"\nmsgstr \"\x81\x41\"\n"},
    {"a second byte 0x5C under SJIS", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=SJIS\\n\"\n\n"
                                      "msgid \"x\"\nmsgstr \"\x83\x5C\"\n"},
    {"a second byte 0x5C under CP936", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP936\\n\"\n\n"
                                       "msgid \"x\"\nmsgstr \"\x81\x5C\"\n"},
    {"an EUC-KR lead byte before a blank", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-KR\\n\"\n\n"
                                           "msgid \"x\"\nmsgstr \"\xB0 \"\n"},
};

TEST_F(GettextAgreement, EachConstructIsReadAsGettextReadsItOrReportedWhereMsgfmtRefusesIt) {
    (void)cp932Header;
    std::size_t accepted = 0;
    for (const Construct& construct : constructs) {
        const std::filesystem::path file = folder_ / "construct.po";
        writeBytes(file, construct.file);
        if (agree(file, construct.name)) ++accepted;
    }
    // Both kinds are in the table: a gettext that accepted or refused everything would be a broken test.
    EXPECT_GT(accepted, 10u);
    EXPECT_LT(accepted + 20, std::size(constructs));
}

TEST_F(GettextAgreement, AByteOrderMarkIsAnErrorAsMsgfmtRefusesIt) {
    // msgfmt 0.21 refuses a UTF-8 byte order mark; the checker says so as an error, and reads on.
    const std::filesystem::path file = folder_ / "bom.po";
    writeBytes(file, "\xEF\xBB\xBFmsgid \"x\"\nmsgstr \"y\"\n");
    std::vector<PoProblem> problems;
    const std::string bytes = readBytes(file);
    PoReader reader(bytes);
    PoEntry entry;
    EXPECT_TRUE(reader.next(entry, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].severity, PoProblem::Severity::error);
    EXPECT_FALSE(agree(file, "with the mark"));
    writeBytes(file, "msgid \"x\"\nmsgstr \"y\"\n");
    EXPECT_TRUE(agree(file, "the same without the mark"));
}

// A BIG5-HKSCS file into the game's Big5 (code page 950): msgconv converts a character exactly
// when the checker finds a form for it in the game's code page.
TEST_F(GettextAgreement, ABig5HkscsCharacterConvertsIntoCp950ExactlyWhereMsgconvConvertsIt) {
    ASSERT_EQ(shell("command -v msgconv"), 0) << "gettext's msgconv is needed (run scripts/setup.sh)";
    // Big5's own (功 with its second byte 0x5C, 許), HKSCS's of the BMP (㇀, 䏰) and beyond it (𠄌)
    const struct {
        const char* bytes;
        bool inCp950;
    } characters[] = {
        {"\xA5\x5C", true}, {"\xB3\x5C", true}, {"\x88\x40", false}, {"\x87\x40", false}, {"\x88\x45", false},
    };
    const std::filesystem::path file = folder_ / "hkscs.po";
    const std::filesystem::path converted = folder_ / "hkscs-cp950.po";
    for (const auto& character : characters) {
        SCOPED_TRACE(::testing::PrintToString(std::string(character.bytes)));
        writeBytes(file, std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=BIG5-HKSCS\\n\"\n\n"
                                     "msgid \"Gold\"\nmsgstr \"") + character.bytes + "\"\n");
        ASSERT_EQ(shell("msgfmt -c -o /dev/null " + quotedPath(file)), 0) << lastErrors;
        const bool msgconvConverts =
            shell("msgconv -t CP950 -o " + quotedPath(converted) + " " + quotedPath(file)) == 0;
        EXPECT_EQ(msgconvConverts, character.inCp950) << lastErrors;
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(runCheck({"--encoding", "big5", file.string()}, out, errors), exitClean) << out.str();
        EXPECT_EQ(out.str().find("[no-form]") == std::string::npos, msgconvConverts) << out.str();
        EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("[po-")));
    }
}

}  // namespace
}  // namespace quillfold::check
