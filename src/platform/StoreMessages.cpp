// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreMessages.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <vector>

namespace kestrelle {

namespace {

constexpr const char* kContext = "StoreMessages";

// One text of the store. %1, %2... stand for the parts the store fills in;
// the parts named in `nested` are messages of the store themselves (a
// reason after a colon) and are translated in turn. Every other part (a
// path, a number, the system's own error text) is put back unchanged.
struct StoreText {
    const char* text;
    unsigned nested = 0;  // bit n-1: part %n is a store message
};

// Kept beside the store's own wording: a text changed there falls back to
// English here until it is changed here too.
const StoreText kTexts[] = {
    // Writing a file in place (AtomicFile, FileSafety, CleartextJournal).
    {QT_TRANSLATE_NOOP("StoreMessages", "No file name was given")},
    {QT_TRANSLATE_NOOP("StoreMessages", "It already exists")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Not a regular file")},
    {QT_TRANSLATE_NOOP("StoreMessages", "The data could not be written")},
    {QT_TRANSLATE_NOOP("StoreMessages", "The file is read-only (you have no write permission for it)")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot follow the symbolic link: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Its folder %1 may not be changed: %2")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot save: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot open the folder %1: %2")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot find the folder %1: %2")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot create a file in %1: %2")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot create the file: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot give the file its owner back: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot set the file's permissions: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot write to disk: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot replace the file: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot make it readable by you only: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "Cannot note the temporary file of clear text: %1"), 1u},
    {QT_TRANSLATE_NOOP("StoreMessages", "no home folder for it")},
    {QT_TRANSLATE_NOOP("StoreMessages", "cannot empty the journal: %1")},
    {QT_TRANSLATE_NOOP("StoreMessages", "cannot write the journal: %1")},
    // Opening a profile.
    {QT_TRANSLATE_NOOP("StoreMessages", "The master password is wrong.")},
    {QT_TRANSLATE_NOOP("StoreMessages", "\"%1\" is not a Kestrelle profile: %2."), 2u},
    {QT_TRANSLATE_NOOP("StoreMessages", "it is empty")},
    {QT_TRANSLATE_NOOP("StoreMessages", "it is too short (%1 bytes)")},
    {QT_TRANSLATE_NOOP("StoreMessages", "it does not start with the profile mark KSTL01")},
    {QT_TRANSLATE_NOOP("StoreMessages", "its profile name length (%1 bytes) cannot be")},
    {QT_TRANSLATE_NOOP("StoreMessages", "it ends inside the profile header (%1 bytes)")},
    {QT_TRANSLATE_NOOP("StoreMessages", "its header block length (%1 bytes) cannot be")},
    // Reading a file to import.
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: does not exist")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: cannot be read: %2")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: is a folder")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: is empty")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: no header row")},
    {QT_TRANSLATE_NOOP("StoreMessages",
                       "%1: the header row names none of the known columns (Description or Title or name, User Name "
                       "or Username, Password, URL or Program/URL, Notes or Additional Info)")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: row %2: a quoted field is not closed")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: row %2: text after a closing quote")},
    {QT_TRANSLATE_NOOP("StoreMessages", "%1: holds no <Root> of a KeePass export")},
    {QT_TRANSLATE_NOOP("StoreMessages",
                       "%1: gives more bytes than its size; it is not a regular file on disk, or it grew while it "
                       "was read")},
    // Items pasted from the clipboard.
    {QT_TRANSLATE_NOOP("StoreMessages",
                       "The items on the clipboard cannot be pasted: the data is too short to hold an item count.")},
    {QT_TRANSLATE_NOOP("StoreMessages",
                       "The items on the clipboard cannot be pasted: the data says it holds %1 items.")},
    {QT_TRANSLATE_NOOP(
        "StoreMessages",
        "The items on the clipboard cannot be pasted: the data says it holds %1 items but has room for %2.")},
    {QT_TRANSLATE_NOOP("StoreMessages",
                       "The items on the clipboard cannot be pasted: the %1 of item %2 runs past its %3 bytes."),
     1u},
    {QT_TRANSLATE_NOOP("StoreMessages", "description")},
    {QT_TRANSLATE_NOOP("StoreMessages", "user name")},
    {QT_TRANSLATE_NOOP("StoreMessages", "password")},
    {QT_TRANSLATE_NOOP("StoreMessages", "program path or URL")},
    {QT_TRANSLATE_NOOP("StoreMessages", "additional information")},
};

// A text with parts as an anchored expression: the fixed pieces literally,
// each %n a capture. Each part is taken as long as the rest allows: a path
// may hold ": ", the reason after it (the system's words, or a message of
// the store's that is matched in turn) is the last piece.
struct Form {
    const StoreText* text;
    QRegularExpression expression;
    std::vector<int> order;  // capture i holds part order[i]
};

const std::vector<Form>& Forms() {
    static const std::vector<Form> forms = [] {
        std::vector<Form> built;
        static const QRegularExpression marker(QStringLiteral("%([1-9])"));
        for (const StoreText& text : kTexts) {
            const QString source = QString::fromUtf8(text.text);
            QString pattern = QStringLiteral("^");
            std::vector<int> order;
            qsizetype at = 0;
            for (auto it = marker.globalMatch(source); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                pattern += QRegularExpression::escape(source.mid(at, match.capturedStart() - at));
                pattern += QStringLiteral("(.+)");
                order.push_back(match.captured(1).toInt());
                at = match.capturedEnd();
            }
            pattern += QRegularExpression::escape(source.mid(at)) + QStringLiteral("$");
            built.push_back(
                {&text, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), std::move(order)});
        }
        return built;
    }();
    return forms;
}

// Puts the parts in for %1..%9 in one pass over the translation, so that a
// part holding "%2" (a file name) is never read as a marker itself.
QString FillIn(const QString& translated, const QStringList& parts) {
    QString filled;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const QChar c = translated.at(i);
        if (c == QLatin1Char('%') && i + 1 < translated.size()) {
            const int n = translated.at(i + 1).digitValue();
            if (n >= 1 && n <= parts.size()) {
                filled += parts[n - 1];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

QString Translate(const QString& message, int depth) {
    // Nested reasons are one or two deep; the bound keeps a crafted text
    // (a folder named like a message) from leading anywhere.
    if (depth > 3) return message;
    for (const Form& form : Forms()) {
        const QRegularExpressionMatch match = form.expression.match(message);
        if (!match.hasMatch()) continue;
        QString translated = QCoreApplication::translate(kContext, form.text->text);
        QStringList parts(static_cast<qsizetype>(form.order.size()));
        for (std::size_t i = 0; i < form.order.size(); ++i) {
            const int part = form.order[i];
            QString value = match.captured(static_cast<int>(i) + 1);
            if (form.text->nested & (1u << (part - 1))) value = Translate(value, depth + 1);
            if (part >= 1 && part <= parts.size()) parts[part - 1] = value;
        }
        return FillIn(translated, parts);
    }
    return message;
}

}  // namespace

QString StoreMessage(const std::string& message) { return Translate(QString::fromStdString(message), 0); }

QString StoreMessage(const QString& message) { return Translate(message, 0); }

}  // namespace kestrelle
