/*
 * Carries out one run of the checker, from the arguments to the exit status. runCheck settles the
 * language, then calls run and turns what it throws into a message and a status. run answers the
 * options that only print, opens wildcards and folders, and feeds the files one after another to a
 * single CheckSession, whose counts decide the result. Trouble with a single input is gathered in
 * one flag, so the other files are still checked, and that flag outranks the findings in the
 * status.
 */
#include "tools/quillfold-check/console/console_run.hpp"

#include <memory>
#include <optional>
#include <ostream>

#include "tools/quillfold-check/console/check_options.hpp"
#include "tools/quillfold-check/console/input_files.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/check_session.hpp"

#ifndef QUILLFOLD_VERSION
// Used when the build defines no version; --version then prints "unknown" after the program's
// name.
#define QUILLFOLD_VERSION "unknown"
#endif

namespace quillfold::check {
namespace {

// The arguments' wildcards expanded, as Windows' shells leave them to the program; a wildcard
// that matches nothing is said in `errors`, and sets `unmatched`.
std::vector<std::string> expandedFiles(const std::vector<std::string>& arguments, std::ostream& errors,
                                       bool& unmatched) {
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        // "-" stands for standard input and is kept out of the wildcard search.
        std::vector<std::string> expanded = argument == "-" ? std::vector<std::string>{argument} : expandWildcard(argument);
        if (expanded.empty()) {
            errors << programName << ": " << trf("no file matches '%1$s'", {argument}) << "\n";
            unmatched = true;
        }
        files.insert(files.end(), expanded.begin(), expanded.end());
    }
    return files;
}

// Each folder among `files` in place of the text and PO files it holds; a folder that holds
// none is said in `errors`, and sets `unreadable`.
std::vector<std::string> withFoldersOpened(const std::vector<std::string>& files, std::ostream& errors,
                                           bool& unreadable) {
    // A folder's files take its place in the order given. Nothing is merged: a file named by
    // itself and again through its folder appears twice.
    std::vector<std::string> opened;
    for (const std::string& path : files) {
        if (!isFolder(path)) {
            opened.push_back(path);
            continue;
        }
        const std::vector<std::string> inside = textAndPoFilesIn(path);
        if (inside.empty()) {
            errors << programName << ": "
                   << trf("the folder '%1$s' holds no text file (.txt) and no PO file (.po, .pot)", {path}) << "\n";
            unreadable = true;
        }
        opened.insert(opened.end(), inside.begin(), inside.end());
    }
    return opened;
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
        const RunSettings& settings) {
    // Applies only when there are no arguments at all; otherwise a missing file is parseOptions'
    // error. The status is exitUsage although the text goes to `out`, as nothing was checked.
    if (arguments.empty() && settings.ownWindow) {
        out << noFileText();
        return exitUsage;
    }
    std::optional<Options> options = parseOptions(arguments, errors);
    if (!options) return exitUsage;
    // The first of these four that is set wins: --help with --version prints only the help.
    if (options->help) {
        out << usageText(settings.defaultEncoding);
        return exitClean;
    }
    if (options->version) {
        out << programName << " " << QUILLFOLD_VERSION << "\n";
        return exitClean;
    }
    if (options->charsets) {
        out << charsetsText();
        return exitClean;
    }
    if (options->explain) {
        // parseOptions stores only names that findingNamed knows, so there is a value to
        // dereference.
        out << explanationText(findingKind(*findingNamed(*options->explain)));
        return exitClean;
    }
    CheckOptions checking;
    checking.encoding = options->encoding.value_or(settings.defaultEncoding);
    checking.window = {options->width, options->lines};
    checking.form = options->json ? ReportForm::json : ReportForm::text;
    // The result is dropped; the call is made for the exception that an unknown name raises, which
    // runCheck reports.
    gameEncoding(checking.encoding);  // an unknown one is a usage error before any file is read
    bool unreadable = false;
    // Wildcards come before folders, so a pattern that matches a folder has that folder opened in
    // the next step. --compare leaves folders alone, since it works on a pair of files and not on
    // a list.
    if (settings.expandWildcards) options->files = expandedFiles(options->files, errors, unreadable);
    if (!options->compare) options->files = withFoldersOpened(options->files, errors, unreadable);
    // --po and --text outrank the file's name. Standard input has no name to judge by and is plain
    // text unless --po is given.
    const auto isPo = [&](const std::string& path) {
        if (options->format != Format::automatic) return options->format == Format::po;
        return path != "-" && isPoPath(path);
    };
    if (options->state) {
        std::optional<std::string> stateJson = readFile(*options->state, settings, errors);
        // Without its state the whole run would show wrong previews, so this ends it at once,
        // unlike an unreadable input file.
        if (!stateJson) return exitUsage;
        checking.state = CheckFile{*options->state, std::move(*stateJson), false};
    }

    CheckSession session(checking, out);
    const auto input = [&](const std::string& path) -> std::optional<CheckFile> {
        std::optional<std::string> bytes = readFile(path, settings, errors);
        if (!bytes) return std::nullopt;
        return CheckFile{path == "-" ? standardInputName : path, std::move(*bytes), !options->compare && isPo(path)};
    };
    if (options->compare) {
        for (const std::string& path : options->files) {
            // Both names are tested before either file is read. As isPo follows --po, that flag
            // together with --compare is refused here whatever the files are called.
            if (isPo(path)) {
                errors << programName << ": "
                       << trf("--compare is for plain-text files, and '%1$s' is a PO file: a PO file carries its own "
                              "originals, check it alone (quillfold-check %1$s)",
                              {path})
                       << "\n";
                return exitUsage;
            }
        }
        // Both files are read before either result is tested, so that two unreadable files are
        // both reported in one run.
        std::optional<CheckFile> original = input(options->files[0]);
        std::optional<CheckFile> translated = input(options->files[1]);
        if (!original || !translated) return exitUsage;
        session.compare(std::move(*original), std::move(*translated));
    } else {
        for (const std::string& path : options->files) {
            std::optional<CheckFile> file = input(path);
            if (!file) {
                unreadable = true;
                continue;
            }
            session.check(std::move(*file));
        }
    }
    // A run that checked nothing (no file could be read) says so on standard error only.
    session.finish();
    // Tested after finish, so the findings of the readable files are still written. One unreadable
    // file among others with errors gives 2, not 1.
    if (unreadable) return exitUsage;
    const bool clean = session.errorCount() == 0 && session.warningCount() == 0;
    // With --format=json the output has to stay one JSON array, so the sentence is left out.
    if (clean && !options->json) out << tr("No problems found.") << "\n";
    // With no errors and two warnings the status is 0, or 1 under --werror; "No problems found."
    // appears in neither case.
    const bool failed = session.errorCount() > 0 || (options->werror && session.warningCount() > 0);
    return failed ? exitFindings : exitClean;
}

}  // namespace

int runCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
             const RunSettings& settings) {
    const Catalogue* language = settings.language;
    if (const std::optional<std::string> chosen = languageOption(arguments)) {
        // For an unknown language the default stays in force, and parseOptions words its error in
        // that.
        language = catalogueFor(*chosen).value_or(language);  // an unknown one is a usage error
    }
    // Declared outside the try block so that it still holds in the handlers, whose messages are
    // translated too.
    const LanguageScope scope(language);
    // The order of the handlers matters: std::bad_alloc is a std::exception, and after the general
    // handler it would never get its own message and status. Apart from running out of memory,
    // each failure caught here ends in exitUsage.
    try {
        return run(arguments, out, errors, settings);
    } catch (const CheckUsageError& error) {
        errors << programName << ": " << error.what();
    } catch (const std::bad_alloc&) {
        errors << programName << ": " << tr("out of memory: the files need more memory than this computer gives") << "\n";
        return exitOutOfMemory;
    } catch (const std::exception& error) {
        errors << programName << ": " << error.what() << "\n";
    }
    return exitUsage;
}

}  // namespace quillfold::check
