#include "pages/KestrelleGenPassP.h"

#include <QPushButton>
#include <string>

#include "platform/Resources.h"
#include "res/Resource.h"
#include "store/PasswordGenerator.h"
#include "store/SecureMemory.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

std::int32_t ParseLeadingInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > INT32_MAX) return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

CKestrelleGenPassP::CKestrelleGenPassP() : CPropertyPage(IDD_GENERATE_PASSWORD) {}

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

void CKestrelleGenPassP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, IDC_GEN_RESULT, m_strResult);
    ValidateMaxChars(dx, m_strResult, static_cast<int>(kMaxTextLength));
    ExchangeText(dx, IDC_GEN_MAX_LENGTH, m_strMaxLength);
    ValidateMaxChars(dx, m_strMaxLength, 3);
    ExchangeCheck(dx, IDC_GEN_LETTERS, m_bLetters);
    ExchangeCheck(dx, IDC_GEN_OTHER_CHARS, m_bOtherChars);
    ExchangeText(dx, IDC_GEN_MIN_LENGTH, m_strMinLength);
    ValidateMaxChars(dx, m_strMinLength, 3);
    ExchangeCheck(dx, IDC_GEN_NUMERALS, m_bNumerals);
    ExchangeRadio(dx, IDC_GEN_DONT_CARE, m_nMatchCase);
    ExchangeText(dx, IDC_GEN_RESULT_LABEL, m_strResultLabel);
}

bool CKestrelleGenPassP::OnInitDialog() {
    m_strMinLength = QStringLiteral("12");
    m_strMaxLength = QStringLiteral("20");
    m_bLetters = 1;
    m_bNumerals = 1;
    m_bOtherChars = 1;
    m_nMatchCase = 0;
    if (m_pSettings && m_pSettings->nMaxLength > 0 && m_pSettings->nMinLength > 0 &&
        m_pSettings->nMaxLength >= m_pSettings->nMinLength) {
        m_strMinLength = QString::number(m_pSettings->nMinLength);
        m_strMaxLength = QString::number(m_pSettings->nMaxLength);
        m_bLetters = m_pSettings->bLetters;
        m_bNumerals = m_pSettings->bNumerals;
        m_bOtherChars = m_pSettings->bOtherChars;
        m_nMatchCase = m_pSettings->nMatchCase;
    }
    m_strResult.Clear();
    SetResultLabel();
    if (auto* create = ItemAs<QPushButton>(IDC_GEN_CREATE))
        QObject::connect(create, &QPushButton::clicked, create, [this] { OnCreate(); });
    return CPropertyPage::OnInitDialog();
}

void CKestrelleGenPassP::SetResultLabel() {
    m_strResultLabel = LoadResString(IDS_RESULT_LENGTH);
    m_strResultLabel.replace(QStringLiteral("%d"), QString::number(m_strResult.Size()));
}

void CKestrelleGenPassP::OnCreate() {
    if (!UpdateData(true)) return;
    std::string password;
    try {
        password = GeneratePassword(ParseLeadingInt(m_strMinLength), ParseLeadingInt(m_strMaxLength), m_bNumerals,
                                    m_bLetters, m_bOtherChars, m_nMatchCase);
    } catch (const kestrelle::RandomSourceError&) {
        // No secure randomness: no password rather than a weak one.
        password.clear();
    }
    m_strResult.Assign(password);
    kestrelle::SecureClear(password);
    SetResultLabel();
    UpdateData(false);
}

bool CKestrelleGenPassP::OnApply() {
    if (m_strResult.Empty()) return false;
    return CPropertyPage::OnApply();
}
