#include "pages/KestrelleGenPassP.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "pages/PageForm.h"
#include "platform/Resources.h"
#include "res/Resource.h"
#include "store/PasswordGenerator.h"
#include "store/SecureMemory.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace kestrelle::pages;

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

void CKestrelleGenPassP::CreateControls(QWidget* window) {
    QVBoxLayout* column = PageColumn(window);
    auto* lengths = new QGridLayout;
    m_editMinLength = NewLineEdit();
    m_editMaxLength = NewLineEdit();
    for (QLineEdit* edit : {m_editMinLength, m_editMaxLength}) edit->setProperty("kestrelleDigitsOnly", true);
    lengths->addWidget(TextLabel(tr("Minimum length(<598):"), m_editMinLength), 0, 0);
    lengths->addWidget(m_editMinLength, 1, 0);
    lengths->addWidget(TextLabel(tr("Maximum Length(<598):"), m_editMaxLength), 0, 1);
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
    for (QRadioButton* radio : {m_radioDontCare, m_radioUppercase, m_radioLowercase}) cases->addWidget(radio);
    column->addWidget(matchCase);
    m_editResult = NewLineEdit();
    m_editResult->setEnabled(false);
    m_labelResult = TextLabel(tr("Result:"), m_editResult);
    column->addWidget(m_labelResult);
    column->addWidget(m_editResult);
    m_btnCreate = NewButton(tr("&Create"));
    column->addWidget(m_btnCreate, 0, Qt::AlignRight);
    column->addStretch();
    QObject::connect(m_btnCreate, &QPushButton::clicked, window, [this] { OnCreate(); });
}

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
    ExchangeText(dx, m_editResult, m_strResult);
    ValidateMaxChars(dx, m_strResult, static_cast<int>(kMaxTextLength));
    ExchangeText(dx, m_editMaxLength, m_strMaxLength);
    ValidateMaxChars(dx, m_strMaxLength, 3);
    ExchangeCheck(dx, m_checkLetters, m_bLetters);
    ExchangeCheck(dx, m_checkOtherChars, m_bOtherChars);
    ExchangeText(dx, m_editMinLength, m_strMinLength);
    ValidateMaxChars(dx, m_strMinLength, 3);
    ExchangeCheck(dx, m_checkNumerals, m_bNumerals);
    ExchangeRadio(dx, {m_radioDontCare, m_radioUppercase, m_radioLowercase}, m_nMatchCase);
    ExchangeText(dx, m_labelResult, m_strResultLabel);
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
