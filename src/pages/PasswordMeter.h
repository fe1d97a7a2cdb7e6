// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CPasswordMeter: a bar under a password box that shows how strong the
// password is, as the estimated bits and a word (poor, weak, good,
// excellent), and follows the box as the user types.
#include <QList>
#include <QProgressBar>
#include <QString>

#include "store/PasswordStrength.h"

class QLineEdit;

namespace kestrelle::pages {

class CPasswordMeter : public QProgressBar {
    Q_OBJECT
public:
    explicit CPasswordMeter(QWidget* parent = nullptr);

    // Rates password's text now and whenever it or one of known changes;
    // the texts of known are words an attacker may know (description, user name).
    void Follow(QLineEdit* password, const QList<QLineEdit*>& known = {});
    // Rates the boxes followed again.
    void Update();

    double Bits() const { return m_bits; }
    Strength Rating() const { return StrengthOf(m_bits); }
    bool Empty() const { return m_empty; }
    // The bar's colour now: the rating's hue, readable in the current theme.
    QColor BarColour() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyBarColours();

    QLineEdit* m_password = nullptr;
    QList<QLineEdit*> m_known;
    double m_bits = 0;
    bool m_empty = true;
};

// The word of a strength, translated.
QString StrengthText(Strength strength);

}  // namespace kestrelle::pages
