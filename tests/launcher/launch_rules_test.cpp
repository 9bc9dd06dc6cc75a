/*
 * Checks the launcher's text rules with tables of inputs and exact results, without starting a
 * process. The cases follow the order of a launch: splitting the launcher's own command line,
 * building the quoted setup.ini argument from its path, cleaning the manager's path read from the
 * registry, and joining both into the manager's command line. Joined lines are also parsed back by
 * a splitter written here, so the tests prove what the manager would receive as well as how the
 * text looks.
 */
#include "launcher/launch_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace greenhop::launcher {
namespace {

// The tail is what remains after the program name and the blanks behind it; trailing blanks stay
// in it.
struct CommandCase {
    std::string_view commandLine;
    std::string_view tail;
    bool install;
};

// A quoted program name ends at its closing quote even with no blank after it, while an unclosed
// quote swallows the rest and leaves an empty tail. Leading blanks mean an empty program name, so
// "   /Install" still installs. Case, extra words, trailing blanks and quotes around the option
// each stop the match.
TEST(LauncherCommand, OnlyTheExactInstallTextAfterTheProgramNameInstalls) {
    const CommandCase cases[] = {
        {R"("C:\Program Files\Greenhop\launcher.exe" /Install)", "/Install", true},
        {R"(launcher.exe /Install)", "/Install", true},
        {"launcher.exe \t  /Install", "/Install", true},
        {R"("C:\Setup Files\launcher.exe"/Install)", "/Install", true},
        {R"(launcher.exe /install)", "/install", false},
        {R"(launcher.exe /INSTALL)", "/INSTALL", false},
        {R"(launcher.exe /Install x)", "/Install x", false},
        {R"(launcher.exe /Install )", "/Install ", false},
        {R"(launcher.exe /Installer)", "/Installer", false},
        {R"(launcher.exe /Instal)", "/Instal", false},
        {R"(launcher.exe "/Install")", R"("/Install")", false},
        {R"(launcher.exe x /Install)", "x /Install", false},
        {R"(launcher.exe)", "", false},
        {R"("C:\Setup Files\launcher.exe")", "", false},
        {R"("C:\Setup Files\launcher.exe   )", "", false},
        {"", "", false},
        {"   /Install", "/Install", true},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.commandLine);
        std::string_view tail = commandTail(c.commandLine);
        EXPECT_EQ(tail, c.tail);
        // Takes the tail just computed, so both functions are tested as the chain they form.
        EXPECT_EQ(isInstallCommand(tail), c.install);
    }
}

TEST(LauncherCommand, InstallTextMatchesWithoutAnythingAround) {
    EXPECT_TRUE(isInstallCommand("/Install"));
    // The last entry gives its length, 9, because a view made from the literal alone would end at
    // the NUL and equal the accepted text.
    const std::string_view others[] = {
        "",           "Install",  "/install",   " /Install",
        "/Install\t", "-Install", "/Install\n", std::string_view("/Install\0", 9)};
    for (std::string_view other : others) {
        EXPECT_FALSE(isInstallCommand(other)) << '[' << other << ']';
    }
}

// The folder keeps its final separator, and the argument includes its surrounding quotes.
struct FolderCase {
    std::string_view launcherPath;
    std::string_view folder;
    std::string_view argument;
};

// Both slash kinds count as separators and are kept as written. A drive colon does not count, so
// "C:launcher.exe" has an empty folder and yields plain "setup.ini" in quotes.
TEST(LauncherSetupArgument, QuotesTheFolderUpToTheLastSeparatorWithSetupIni) {
    const FolderCase cases[] = {
        {R"(C:\Games\Greenhop\launcher.exe)", R"(C:\Games\Greenhop\)",
         R"("C:\Games\Greenhop\setup.ini")"},
        {R"(C:\My Setup Files\launcher.exe)", R"(C:\My Setup Files\)",
         R"("C:\My Setup Files\setup.ini")"},
        {R"(D:\disk/one\launcher.exe)", R"(D:\disk/one\)", R"("D:\disk/one\setup.ini")"},
        {R"(D:/disk\one/launcher.exe)", R"(D:/disk\one/)", R"("D:/disk\one/setup.ini")"},
        {R"(\\server\share\launcher.exe)", R"(\\server\share\)", R"("\\server\share\setup.ini")"},
        {R"(C:\)", R"(C:\)", R"("C:\setup.ini")"},
        {R"(C:launcher.exe)", "", R"("setup.ini")"},
        {"launcher.exe", "", R"("setup.ini")"},
        {"", "", R"("setup.ini")"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.launcherPath);
        EXPECT_EQ(folderOf(c.launcherPath), c.folder);
        EXPECT_EQ(setupArgument(c.launcherPath), c.argument);
    }
}

// The argument splitting of the Windows C runtime, which the application manager uses: blanks
// split outside quotes, quotes toggle, 2n backslashes before a quote give n and toggle, 2n+1 give
// n and a literal quote; the program name ends at its closing quote or first blank.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    std::string program;
    bool quoted = false;
    // Backslashes have no special meaning in the program name, so a quote here toggles whatever
    // stands before it.
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else {
            program += line[i];
        }
    }
    // Added even when empty, so the result has at least one element.
    arguments.push_back(program);
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Tested after the blanks are skipped, so trailing blanks do not produce an empty
        // argument.
        if (i == line.size()) return arguments;
        std::string argument;
        quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            // The run of backslashes is counted first, because its meaning depends on whether a
            // quote follows.
            std::size_t slashes = 0;
            while (i < line.size() && line[i] == '\\') ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote; two and a
                // quote give one backslash and toggle quoting.
                argument.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    argument += '"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(slashes, '\\');
                // After a run of backslashes the next character is left for the outer loop, since
                // it may be a blank that ends the argument.
                if (slashes == 0) argument += line[i++];
            }
        }
        arguments.push_back(argument);
    }
}

// Pairs each manager path with each launcher path. The tab in one manager path shows that a tab
// needs quoting as a space does, and the bare "launcher.exe" covers an empty folder.
TEST(LauncherManagerCommandLine, ManagerSeesItsPathAndTheIniPathAsTwoArguments) {
    const std::string_view managers[] = {
        R"(C:\Program Files\Microsoft ActiveSync\CEAPPMGR.EXE)",
        R"(C:\ActiveSync\CEAPPMGR.EXE)",
        "C:\\Tab\tFolder\\CEAPPMGR.EXE",
    };
    const std::string_view launchers[] = {
        R"(C:\Games\Greenhop\launcher.exe)",
        R"(C:\My Setup Files\launcher.exe)",
        R"(\\server\share with spaces\launcher.exe)",
        "launcher.exe",
    };
    for (std::string_view manager : managers) {
        for (std::string_view launcher : launchers) {
            SCOPED_TRACE(std::string(manager) + " | " + std::string(launcher));
            std::string line = managerCommandLine(manager, setupArgument(launcher));
            std::string ini = std::string(folderOf(launcher)) + "setup.ini";
            // Comparing whole vectors also catches a path split in two or an extra argument.
            EXPECT_EQ(splitCommandLine(line),
                      (std::vector<std::string>{std::string(manager), ini}));
        }
    }
}

TEST(LauncherManagerCommandLine, EmptyArgumentGivesTheManagerOnlyItsPath) {
    for (std::string_view manager :
         {R"(C:\Program Files\Microsoft ActiveSync\CEAPPMGR.EXE)", R"(C:\Sync\CEAPPMGR.EXE)"}) {
        SCOPED_TRACE(manager);
        std::string line = managerCommandLine(manager, "");
        EXPECT_EQ(splitCommandLine(line), std::vector<std::string>{std::string(manager)});
    }
}

// Pins the exact text, which the round trip through the splitter cannot: needless quotes would
// vanish there. The argument arrives already quoted and is passed on unchanged.
TEST(LauncherManagerCommandLine, QuotesThePathOnlyWhenItHoldsABlank) {
    EXPECT_EQ(managerCommandLine(R"(C:\Sync\CEAPPMGR.EXE)", R"("C:\G\setup.ini")"),
              R"(C:\Sync\CEAPPMGR.EXE "C:\G\setup.ini")");
    EXPECT_EQ(managerCommandLine(R"(C:\Program Files\CEAPPMGR.EXE)", R"("C:\G\setup.ini")"),
              R"("C:\Program Files\CEAPPMGR.EXE" "C:\G\setup.ini")");
    // No trailing blank may follow the path; the splitter would skip one unnoticed.
    EXPECT_EQ(managerCommandLine(R"(C:\Sync\CEAPPMGR.EXE)", ""), R"(C:\Sync\CEAPPMGR.EXE)");
}

TEST(LauncherRegistryText, EndsAtTheFirstNulOrAtTheEndOfTheBytesRead) {
    // sizeof counts the stale bytes and the final terminator, so the text must stop at the inner
    // NUL.
    const char terminated[] = "C:\\Sync\\CEAPPMGR.EXE\0stale bytes";
    EXPECT_EQ(registryText(terminated, sizeof terminated), "C:\\Sync\\CEAPPMGR.EXE");
    // Seven bytes end just after "Sync", before any NUL, so here the length is what stops the
    // text.
    EXPECT_EQ(registryText(terminated, 7), "C:\\Sync");
    EXPECT_EQ(registryText(terminated, 0), "");
    EXPECT_EQ(registryText("\0C:\\x", 5), "");

    // A value stored without its terminator that fills the whole buffer.
    std::string full(kPathBytes, 'a');
    // With no NUL among the kPathBytes bytes, the given length is the sole limit and nothing may
    // be cut off.
    EXPECT_EQ(registryText(full.data(), full.size()), full);
}

// Quotes go only when the value both starts and ends with one and these are two separate
// characters: a lone quote stays, while a pair with nothing between gives an empty path. Doubled
// quotes lose just the outer pair.
TEST(LauncherRegistryText, OnePairOfQuotesAroundTheWholePathIsRemoved) {
    struct Case {
        std::string_view value, path;
    } cases[] = {
        {R"("C:\Program Files\Sync\CEAPPMGR.EXE")", R"(C:\Program Files\Sync\CEAPPMGR.EXE)"},
        {R"(C:\Program Files\Sync\CEAPPMGR.EXE)", R"(C:\Program Files\Sync\CEAPPMGR.EXE)"},
        {R"(""C:\x.exe"")", R"("C:\x.exe")"},
        {R"("C:\x.exe)", R"("C:\x.exe)"},
        {R"(C:\x.exe")", R"(C:\x.exe")"},
        {R"("C:\x" y.exe)", R"("C:\x" y.exe)"},
        {R"("")", ""},
        {R"(")", R"(")"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutQuotes(c.value), c.path) << c.value;
}

}  // namespace
}  // namespace greenhop::launcher
