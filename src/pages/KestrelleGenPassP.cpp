// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleGenPassP.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "pages/PageForm.h"
#include "pages/PasswordMeter.h"
#include "platform/Dialogs.h"
#include "store/PasswordGenerator.h"
#include "store/SecureMemory.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
constexpr int kTextLimit = static_cast<int>(kMaxTextLength);
}  // namespace

// Reading stops at the first character that does not fit, so " 12ab" gives 12 and "-5" gives -5,
// while "abc" never enters the digit loop and gives 0.
std::int32_t ParseLeadingInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // 64 bits wide, so that the step past the 32-bit range can be seen before narrowing. The value
    // is at most INT32_MAX before each step, so ten times it plus 9 still fits.
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Tested after each digit, which also keeps long digit strings from overflowing.
        // "2147483648" gives 0, and so does the same text with a minus sign, because the sign is
        // applied only at the end.
        if (value > INT32_MAX) return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

void CKestrelleGenPassP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    auto* lengths = new QGridLayout;
    m_editMinLength = NewLineEdit();
    m_editMaxLength = NewLineEdit();
    for (QLineEdit* edit : {m_editMinLength, m_editMaxLength}) edit->setProperty("kestrelleDigitsOnly", true);
    lengths->addWidget(TextLabel(tr("Minimum length(<%1):").arg(kMaxTextLength), m_editMinLength), 0, 0);
    lengths->addWidget(m_editMinLength, 1, 0);
    lengths->addWidget(TextLabel(tr("Maximum Length(<%1):").arg(kMaxTextLength), m_editMaxLength), 0, 1);
    lengths->addWidget(m_editMaxLength, 1, 1);
    column->addLayout(lengths);
    m_checkNumerals = new QCheckBox(tr("Include n&umerals."));
    m_checkLetters = new QCheckBox(tr("Include &letters."));
    m_checkOtherChars = new QCheckBox(tr("Include &other characters"));
    for (QCheckBox* box : {m_checkNumerals, m_checkLetters, m_checkOtherChars}) column->addWidget(box);
    auto* matchCase = new QGroupBox(tr("Match Case"));
    auto* cases = new QVBoxLayout(matchCase);
    m_radioDontCare = new QRadioButton(tr("&Don't care."));
    m_radioUppercase = new QRadioButton(tr("U&ppercase."));
    m_radioLowercase = new QRadioButton(tr("Lo&wercase."));
    for (QRadioButton* radio : {m_radioDontCare, m_radioUppercase, m_radioLowercase}) {
        // The id is the number of buttons already in the group: 0 for don't care, 1 for uppercase,
        // 2 for lowercase. These ids are the values of m_nMatchCase, so the order of this list
        // matters.
        m_matchCase.addButton(radio, static_cast<int>(m_matchCase.buttons().size()));
        cases->addWidget(radio);
    }
    column->addWidget(matchCase);
    m_editResult = NewLineEdit();
    // The user cannot type here; the text changes through Fill(), and Save() reads it back with
    // the other fields.
    m_editResult->setEnabled(false);
    m_labelResult = TextLabel(tr("Result:"), m_editResult);
    column->addWidget(m_labelResult);
    column->addWidget(m_editResult);
    m_meter = new CPasswordMeter;
    m_meter->Follow(m_editResult);
    column->addWidget(m_meter);
    m_btnCreate = NewButton(tr("&Create"));
    column->addWidget(m_btnCreate, 0, Qt::AlignRight);
    column->addStretch();
    QObject::connect(m_btnCreate, &QPushButton::clicked, this, [this] { OnCreate(); });
}

// Built from the members, not from the controls, so it reflects edits only once Save() has run. A
// length text without digits comes out as 0.
GeneratorSettings CKestrelleGenPassP::Options() const {
    GeneratorSettings options;
    options.bNumerals = m_bNumerals;
    options.bLetters = m_bLetters;
    options.bOtherChars = m_bOtherChars;
    options.nMatchCase = m_nMatchCase;
    options.nMinLength = ParseLeadingInt(m_strMinLength);
    options.nMaxLength = ParseLeadingInt(m_strMaxLength);
    return options;
}

bool CKestrelleGenPassP::Save() {
    m_bLetters = m_checkLetters->isChecked();
    m_bOtherChars = m_checkOtherChars->isChecked();
    m_bNumerals = m_checkNumerals->isChecked();
    // checkedId() is -1 when no button is on, a value WhyNoPassword() refuses if letters are
    // wanted.
    m_nMatchCase = m_matchCase.checkedId();
    // The chain stops at the first text that is refused, and the texts after it keep their earlier
    // values. The check boxes and the case have already been stored by then.
    return SaveText(m_editResult, m_strResult, kTextLimit) && SaveText(m_editMaxLength, m_strMaxLength, 3) &&
           SaveText(m_editMinLength, m_strMinLength, 3);
}

// Members into controls, also after each new password.
void CKestrelleGenPassP::Fill() {
    LoadText(m_editResult, m_strResult, kTextLimit);
    LoadText(m_editMaxLength, m_strMaxLength, 3);
    m_checkLetters->setChecked(m_bLetters);
    m_checkOtherChars->setChecked(m_bOtherChars);
    LoadText(m_editMinLength, m_strMinLength, 3);
    m_checkNumerals->setChecked(m_bNumerals);
    // An exclusive group cannot be cleared button by button.
    m_matchCase.setExclusive(false);
    // A value outside 0 to 2 matches no id and leaves all three buttons off.
    for (QAbstractButton* radio : m_matchCase.buttons()) radio->setChecked(m_matchCase.id(radio) == m_nMatchCase);
    m_matchCase.setExclusive(true);
    m_labelResult->setText(tr("Result: (Length=%1)").arg(m_strResult.Size()));
}

void CKestrelleGenPassP::Load() {
    m_strMinLength = QStringLiteral("12");
    m_strMaxLength = QStringLiteral("20");
    m_bLetters = 1;
    m_bNumerals = 1;
    m_bOtherChars = 1;
    m_nMatchCase = 0;
    // The starting options are taken as a whole or not at all. A range of 16 to 8, or a length of
    // 0, keeps the defaults above, including the character classes and the case.
    if (m_pSettings && m_pSettings->nMaxLength > 0 && m_pSettings->nMinLength > 0 &&
        m_pSettings->nMaxLength >= m_pSettings->nMinLength) {
        m_strMinLength = QString::number(m_pSettings->nMinLength);
        m_strMaxLength = QString::number(m_pSettings->nMaxLength);
        m_bLetters = m_pSettings->bLetters;
        m_bNumerals = m_pSettings->bNumerals;
        m_bOtherChars = m_pSettings->bOtherChars;
        m_nMatchCase = m_pSettings->nMatchCase;
    }
    // Each load starts without a result, which is what makes Accept() generate one if "&Create"
    // was not used.
    m_strResult.Clear();
    Fill();
}

// The first reason found is the one reported, and later tests build on earlier ones. Once the
// minimum is at least 1 and not above the maximum, the maximum is positive too, and a maximum
// within the limit bounds the minimum as well.
QString CKestrelleGenPassP::WhyNoPassword() const {
    const std::int32_t minimum = ParseLeadingInt(m_strMinLength);
    const std::int32_t maximum = ParseLeadingInt(m_strMaxLength);
    const auto limit = static_cast<std::int32_t>(kMaxTextLength);
    if (!m_bNumerals && !m_bLetters && !m_bOtherChars) return tr("Choose at least one kind of character.");
    // This also catches an empty or non-numeric minimum, which parses as 0.
    if (minimum <= 0) return tr("The minimum length must be at least 1.");
    if (maximum > limit) return tr("The maximum length cannot be above %1.").arg(limit);
    if (minimum > maximum) return tr("The minimum length is above the maximum length.");
    // The case is of no concern without letters, so an unset choice passes when only numerals or
    // other characters are wanted.
    if (m_bLetters && (m_nMatchCase < 0 || m_nMatchCase > 2)) return tr("Choose the case of the letters.");
    return {};
}

bool CKestrelleGenPassP::Generate() {
    // Save() comes first because the checks and the generator below work on the members, not on
    // the controls.
    if (!Save()) return false;
    QString why = WhyNoPassword();
    std::string password;
    if (why.isEmpty()) {
        try {
            password = GeneratePassword(ParseLeadingInt(m_strMinLength), ParseLeadingInt(m_strMaxLength), m_bNumerals,
                                        m_bLetters, m_bOtherChars, m_nMatchCase);
        } catch (const kestrelle::RandomSourceError&) {
            // No password rather than a weak one.
            password.clear();
            why = tr("The system gave no secure random numbers, so no password was made.");
        }
    }
    // Stored even when empty, so a failed attempt drops the earlier password and a later OK tries
    // again instead of accepting the old one.
    m_strResult.Assign(password);
    // A std::string does not wipe its memory when destroyed, so the plain copy is cleared
    // explicitly.
    kestrelle::SecureClear(password);
    // Runs before any message, so the page already shows the new or emptied result while the
    // message is open.
    Fill();
    if (!m_strResult.Empty()) return true;
    // Covers an empty password from the generator when the checks found nothing to report.
    if (why.isEmpty()) why = tr("These options give no password.");
    ShowMessageBox(why, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, Sheet());
    return false;
}

// The result can be ignored, since Generate() has already told the user about a failure.
void CKestrelleGenPassP::OnCreate() { Generate(); }

// OK before any "&Create" makes the password the user came for.
bool CKestrelleGenPassP::Accept() { return !m_strResult.Empty() || Generate(); }
