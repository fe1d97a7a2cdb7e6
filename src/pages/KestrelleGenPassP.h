// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleGenPassP: makes a random password from a length range, the
// character classes and the case of letters. "&Create" may be pressed as
// often as wanted; OK without a result makes one as "&Create" would. Options
// that give no password (no kind of character, the minimum above the
// maximum, ...) are said in a message, by "&Create" and by OK, and OK keeps
// the page. The caller reads m_strResult and the options after OK.
#include <QButtonGroup>
#include <QString>
#include <cstdint>

#include "platform/PropertySheet.h"
#include "store/PasswordItem.h"
#include "store/SecretText.h"

namespace kestrelle {
class IRandomSource;
}

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrelle::pages {
class CPasswordMeter;
}

class CKestrelleGenPassP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    // Starting options (not owned, may be null); used only when they hold a
    // sensible length range.
    GeneratorSettings* m_pSettings = nullptr;
    kestrelle::SecretText m_strResult;
    QString m_strMaxLength;
    int m_bLetters = 0;
    int m_bOtherChars = 0;
    QString m_strMinLength;
    int m_bNumerals = 0;
    int m_nMatchCase = -1;

    // The controls, in tab order.
    QLineEdit* m_editMinLength = nullptr;
    QLineEdit* m_editMaxLength = nullptr;
    QCheckBox* m_checkNumerals = nullptr;
    QCheckBox* m_checkLetters = nullptr;
    QCheckBox* m_checkOtherChars = nullptr;
    QRadioButton* m_radioDontCare = nullptr;
    QRadioButton* m_radioUppercase = nullptr;
    QRadioButton* m_radioLowercase = nullptr;
    QLabel* m_labelResult = nullptr;
    QLineEdit* m_editResult = nullptr;  // always shown in clear
    kestrelle::pages::CPasswordMeter* m_meter = nullptr;
    QPushButton* m_btnCreate = nullptr;

    // The options as they stand, in the item's form.
    GeneratorSettings Options() const;

    QString Caption() const override { return tr("Generate A Password"); }
    void Load() override;
    bool Save() override;
    bool Accept() override;

    // "&Create": a new password from the options in the controls.
    void OnCreate();

    // Why the options as they stand in the members give no password; empty
    // when they give one.
    QString WhyNoPassword() const;

protected:
    void CreateControls() override;

private:
    void Fill();
    // A new result from the controls' options; false, after a message saying
    // why, when there is none.
    bool Generate();
    QButtonGroup m_matchCase;
};

// A length text as a number: leading blanks, an optional sign, then the
// leading decimal digits; 0 without digits (and for values out of range).
std::int32_t ParseLeadingInt(const QString& text);
