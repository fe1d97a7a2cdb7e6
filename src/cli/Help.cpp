// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Help.h"

#include <map>

namespace kestrelle::cli {

namespace {

#define KESTRELLE_GENERATOR_OPTIONS                                                        \
    "Generator options:\n"                                                                 \
    "  --min N          shortest length, 1 to 598 (default 12)\n"                          \
    "  --max N          longest length, MIN to 598 (default 20); the length is drawn\n"    \
    "                   from MIN up to one less than MAX, or is MIN when both are equal\n" \
    "  --no-numerals    no digits\n"                                                       \
    "  --no-letters     no letters\n"                                                      \
    "  --no-other       none of the characters ~!@#$%^&*()_+|{}:\"<>,.?/;'\n"              \
    "  --case any|upper|lower\n"                                                           \
    "                   letter case (default any)\n"

#define KESTRELLE_PASSWORD_STDIN "  --password-stdin read the master password from the first line of standard input\n"

#define KESTRELLE_CHOOSE                                                              \
    "An item is chosen by its INDEX (as ls shows it) or by --description TEXT, its\n" \
    "whole description in any letter case; when no item or more than one has it,\n"   \
    "the command stops with status 1 and lists those that do.\n"

#define KESTRELLE_JSON_LIST                                                               \
    "  --json           print one JSON array instead: [{\"index\": 1, \"description\":\n" \
    "                   \"...\"}, ...], texts as UTF-8\n"

#define KESTRELLE_FORCE                                                                \
    "  --force          save even when the file holds damaged item records or bytes\n" \
    "                   that are no item record, which the save leaves out (without\n" \
    "                   it such a change stops with status 1 and changes nothing)\n"

#define KESTRELLE_ALLOW_EMPTY                                                       \
    "  --allow-empty-password\n"                                                    \
    "                   accept an empty new master password (anyone who gets the\n" \
    "                   file can read it); without it an empty one is refused\n"

#define KESTRELLE_FIELD_OPTIONS                                                        \
    "  --description D  the description\n"                                             \
    "  --user-name U    the user name\n"                                               \
    "  --path-or-url P  the program path or URL\n"                                     \
    "  --info I         the additional information\n"                                  \
    "  --secret-stdin   read the item's password from standard input, from the line\n" \
    "                   after the master password (needs --password-stdin)\n"          \
    "  --generate       give the item a generated password (options below)\n"

const std::map<std::string, const char*>& Table() {
    static const std::map<std::string, const char*> table = {
        {"name",
         "Usage: kestrelle-cli name FILE\n"
         "\n"
         "Prints the name of the profile FILE. No password is asked: the name is\n"
         "stored unencrypted.\n"},
        {"create",
         "Usage: kestrelle-cli create FILE [--name NAME] [--allow-empty-password]\n"
         "                    [--password-stdin]\n"
         "\n"
         "Makes a new, empty profile FILE, readable by its owner only. The new master\n"
         "password is asked twice at the terminal, or read from the first line of\n"
         "standard input. An existing FILE is never overwritten.\n"
         "\n"
         "  --name NAME      the profile name (default: FILE's name without folder and\n"
         "                   extension); at most 200 bytes\n" KESTRELLE_ALLOW_EMPTY KESTRELLE_PASSWORD_STDIN},
        {"ls",
         "Usage: kestrelle-cli ls FILE [--json] [--password-stdin]\n"
         "\n"
         "Lists the items of FILE, one a line: the index (from 1), a tab, the\n"
         "description. Control characters are shown escaped (\\t, \\n, \\r, \\e, \\xHH).\n"
         "\n" KESTRELLE_JSON_LIST KESTRELLE_PASSWORD_STDIN},
        {"show",
         "Usage: kestrelle-cli show FILE [INDEX | --description TEXT] [-s] [--json]\n"
         "                    [--password-stdin]\n"
         "       kestrelle-cli show FILE INDEX|--description TEXT --field F\n"
         "                    [--password-stdin]\n"
         "\n"
         "Prints every field of every item of FILE, or of the one item chosen.\n"
         "Passwords are shown as PROTECTED unless -s is given.\n"
         "\n" KESTRELLE_CHOOSE "\n"
         "  -s, --show-protected\n"
         "                   show the passwords\n"
         "  -a, --field F    print only the field F of the item, as it is (the\n"
         "                   password too): password, user-name, path-or-url,\n"
         "                   description or info\n"
         "  --json           print one JSON object: the profile name and the items\n" KESTRELLE_PASSWORD_STDIN},
        {"clip",
         "Usage: kestrelle-cli clip FILE INDEX|--description TEXT [--field F]\n"
         "                    [--timeout S] [--password-stdin]\n"
         "\n"
         "Puts a field of the chosen item (the password unless --field says\n"
         "otherwise) on the desktop's clipboard, waits, and then clears the clipboard\n"
         "if it still holds that text. Under X11 the tool serves the clipboard\n"
         "itself and marks the text as a secret for clipboard managers; under\n"
         "Wayland it uses wl-copy and wl-paste, which cannot mark it.\n"
         "\n" KESTRELLE_CHOOSE "\n"
         "  -a, --field F    password, user-name, path-or-url, description or info\n"
         "  --timeout S      seconds until it is cleared (default: the window program's\n"
         "                   setting, else 30); 0 puts it there and does not wait\n" KESTRELLE_PASSWORD_STDIN},
        {"add",
         "Usage: kestrelle-cli add FILE --description D [--user-name U] [--path-or-url P]\n"
         "                    [--info I] [--secret-stdin | --generate [GENERATOR OPTIONS]]\n"
         "                    [--force] [--password-stdin]\n"
         "\n"
         "Adds an item at the end of FILE. Its password comes from standard input\n"
         "(--secret-stdin), from the generator (--generate), or is asked twice at the\n"
         "terminal; otherwise it is empty. Every text is at most 598 bytes.\n"
         "\n" KESTRELLE_FIELD_OPTIONS KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN "\n" KESTRELLE_GENERATOR_OPTIONS},
        {"edit",
         "Usage: kestrelle-cli edit FILE INDEX [--description D] [--user-name U]\n"
         "                    [--path-or-url P] [--info I]\n"
         "                    [--secret-stdin | --generate [GENERATOR OPTIONS]]\n"
         "                    [--force] [--password-stdin]\n"
         "       kestrelle-cli edit FILE --description TEXT [--user-name U] ...\n"
         "\n"
         "Changes the given fields of item INDEX; the others stay as they are.\n"
         "Without INDEX, --description TEXT chooses the item (its whole description,\n"
         "in any letter case; none or more than one is status 1 with those listed)\n"
         "and the description stays as it is.\n"
         "\n" KESTRELLE_FIELD_OPTIONS KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN "\n" KESTRELLE_GENERATOR_OPTIONS},
        {"rm",
         "Usage: kestrelle-cli rm FILE INDEX... [--force] [--password-stdin]\n"
         "       kestrelle-cli rm FILE --description TEXT [--force] [--password-stdin]\n"
         "\n"
         "Removes the items with the given indexes (as ls shows them) from FILE, or\n"
         "the one item chosen by --description.\n"
         "\n" KESTRELLE_CHOOSE "\n" KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN},
        {"search",
         "Usage: kestrelle-cli search FILE TEXT [--in FIELDS] [--case-sensitive] [--json]\n"
         "                    [--password-stdin]\n"
         "\n"
         "Lists the items in which TEXT occurs, like ls. Passwords are never searched.\n"
         "Without --case-sensitive, letter case does not matter (Unicode upper case).\n"
         "Exit status 0 when an item matched, 1 when none did.\n"
         "\n"
         "  --in FIELDS      a comma-separated choice of description, path, user, info\n"
         "                   (default: all four)\n"
         "  --case-sensitive letter case must match\n" KESTRELLE_JSON_LIST KESTRELLE_PASSWORD_STDIN},
        {"export",
         "Usage: kestrelle-cli export FILE OUT [--layout normal|spreadsheet|csv] [--force]\n"
         "                    [--password-stdin]\n"
         "\n"
         "Writes all items of FILE in clear text, passwords included, to OUT (readable\n"
         "by its owner only, also when it replaces a file), or to standard output when\n"
         "OUT is - (a file named - is ./-). Lines end in CR LF. Texts are written as\n"
         "stored. In the two tabular layouts a cell that starts with =, +, -, @, a tab\n"
         "or a CR (after any ') gets a leading ', so that a spreadsheet does not run it;\n"
         "import takes it off again.\n"
         "\n"
         "  --layout normal       a readable document with the profile name and date\n"
         "                        (default)\n"
         "  --layout spreadsheet  tab-separated rows for a spreadsheet; a cell with a\n"
         "                        tab or line break is quoted\n"
         "  --layout csv          comma-separated rows under a header row, quoted as\n"
         "                        RFC 4180 says; import reads them back unchanged\n"
         "  --force               replace OUT if it exists (a profile file is never\n"
         "                        replaced)\n" KESTRELLE_PASSWORD_STDIN},
        {"passwd",
         "Usage: kestrelle-cli passwd FILE [--allow-empty-password] [--force]\n"
         "                    [--password-stdin]\n"
         "\n"
         "Changes the master password of FILE. The old password is asked once, the\n"
         "new one twice; with --password-stdin they are lines 1 and 2 of standard\n"
         "input. A new master password that is not ASCII is stored as UTF-8.\n"
         "\n" KESTRELLE_ALLOW_EMPTY KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN},
        {"rename",
         "Usage: kestrelle-cli rename FILE NAME [--force] [--password-stdin]\n"
         "\n"
         "Changes the profile name of FILE to NAME (at most 200 bytes).\n"
         "\n" KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN},
        {"generate",
         "Usage: kestrelle-cli generate [GENERATOR OPTIONS]\n"
         "\n"
         "Prints a password made from the system's secure random source.\n"
         "\n" KESTRELLE_GENERATOR_OPTIONS},
        {"analyze",
         "Usage: kestrelle-cli analyze FILE [--password-stdin]\n"
         "\n"
         "Lists the items whose password is empty, weak or reused, one a line: the\n"
         "index, a tab, the description, a tab, the reasons. A password is weak when\n"
         "the zxcvbn estimate is below 50 bits (poor below 25, weak below 50; good\n"
         "below 80, excellent from 80); reused when another item of FILE has the same\n"
         "one. The first item of a reused password lists the items that share it (at\n"
         "most 20); each of the others names that first item. Exit status 0 when\n"
         "nothing was found, 1 otherwise.\n"
         "\n" KESTRELLE_PASSWORD_STDIN},
        {"import",
         "Usage: kestrelle-cli import FILE SOURCE --format csv|json|xml\n"
         "                    [--keep-duplicates] [--force] [--password-stdin]\n"
         "\n"
         "Adds the items of SOURCE at the end of FILE and says how many were added,\n"
         "and what was kept in the notes or left out. SOURCE is a regular file of at\n"
         "most 256 MiB, or - for standard input (then not with --password-stdin).\n"
         "\n"
         "CSV (RFC 4180, UTF-8) needs a header row; its columns are found by name, in\n"
         "any letter case: Description, Title or name; User Name, Username or\n"
         "login_username; Password or login_password; Program/URL, URL or login_uri;\n"
         "Additional Info, Notes or note. That reads the csv export of this tool and\n"
         "those of the usual password managers and browsers; without a title column\n"
         "the URL's host is the description. Other non-empty cells become lines of the\n"
         "notes: \"Name: value\", a TOTP secret \"TOTP: secret\", an otpauth:// address\n"
         "alone. Times, icon numbers, ids and default values are left out and counted.\n"
         "XML is an unencrypted KeePass XML export: Title, UserName, Password, URL\n"
         "and Notes become the five texts; the group path (without the database's\n"
         "own top group) as a \"Group: a/b\" line, the otp field and other fields as\n"
         "lines of the notes; old versions, the recycle bin and attachments are left\n"
         "out and counted. A document type declaration is refused. JSON is a list of\n"
         "objects with the keys description, user-name, password, path-or-url, info\n"
         "(or a show --json object with such a list as \"items\").\n"
         "\n"
         "Texts are stored as given, line breaks as CR LF. A text longer than 598 bytes\n"
         "is refused with its row or entry, and nothing is imported.\n"
         "\n"
         "  --format csv|json|xml  the kind of SOURCE\n"
         "  --keep-duplicates      also add items whose description, user name and URL\n"
         "                         equal those of an item already there (skipped\n"
         "                         without)\n" KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN},
        {"merge",
         "Usage: kestrelle-cli merge FILE OTHER [--force] [--password-stdin]\n"
         "\n"
         "Adds to FILE the items of the profile OTHER that FILE lacks (an item is\n"
         "there when all five texts are equal). An item of OTHER with the same\n"
         "description, user name and URL as one of FILE but other texts is added as\n"
         "a second item and reported as a conflict. Nothing is removed; OTHER is only\n"
         "read. Both master passwords are asked, FILE's first; with --password-stdin\n"
         "they are lines 1 and 2 of standard input.\n"
         "\n" KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN},
        {"cp",
         "Usage: kestrelle-cli cp FILE INDEX... OTHER [--force] [--password-stdin]\n"
         "\n"
         "Copies the items INDEX (as ls shows them) of FILE to the end of the profile\n"
         "OTHER, with their generator settings. FILE is only read. Both master\n"
         "passwords are asked, FILE's first; with --password-stdin they are lines 1\n"
         "and 2 of standard input. --force applies to OTHER.\n"
         "\n" KESTRELLE_FORCE KESTRELLE_PASSWORD_STDIN},
    };
    return table;
}

}  // namespace

const char* ToolHelp() {
    return "Usage: kestrelle-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
           "\n"
           "Works on Kestrelle profiles (.KSF files) from the shell.\n"
           "\n"
           "Commands:\n"
           "  name FILE                    print the profile name (no password asked)\n"
           "  create FILE [--name NAME]    make a new, empty profile\n"
           "  ls FILE                      list the items: index, a tab, the description\n"
           "  show FILE [INDEX] [-s] ...   print the fields of every item (or of one)\n"
           "  clip FILE INDEX [--field F]  copy a password (or field) to the clipboard\n"
           "  add FILE --description D ... add an item\n"
           "  edit FILE INDEX ...          change fields of an item\n"
           "  rm FILE INDEX...             remove items\n"
           "  search FILE TEXT ...         list the items that contain TEXT\n"
           "  export FILE OUT ...          write the items in clear text to OUT\n"
           "  passwd FILE                  change the master password\n"
           "  rename FILE NAME             change the profile name\n"
           "  generate ...                 print a generated password\n"
           "  analyze FILE                 list empty, weak and reused passwords\n"
           "  import FILE SOURCE ...       add the items of a CSV, JSON or KeePass XML file\n"
           "  merge FILE OTHER             add the items of profile OTHER that FILE lacks\n"
           "  cp FILE INDEX... OTHER       copy items to profile OTHER\n"
           "\n"
           "Passwords are never given as arguments. At a terminal they are asked without\n"
           "echo; with --password-stdin the master password is the first line of\n"
           "standard input.\n"
           "\n"
           "'kestrelle-cli COMMAND --help' shows the options of a command;\n"
           "'kestrelle-cli --version' shows the version.\n"
           "\n"
           "Exit status: 0 success; 1 the file is no profile, the password is wrong,\n"
           "a change would leave damaged or unreadable parts of the file out (see\n"
           "--force), an empty new master password was refused, or search found\n"
           "nothing; 2 usage error; 3 input or output error.\n";
}

const char* CommandHelp(const std::string& command) {
    auto it = Table().find(command);
    return it == Table().end() ? nullptr : it->second;
}

}  // namespace kestrelle::cli
