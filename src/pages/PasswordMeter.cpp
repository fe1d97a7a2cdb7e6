#include "pages/PasswordMeter.h"

#include <QLineEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "store/SecureMemory.h"

namespace kestrelle::pages {

namespace {
// A full bar: beyond this no attacker gets through by guessing.
constexpr int kFullBits = 100;

// The texts the rating copies are wiped as soon as it is done: a password
// box's text is a secret, and the other boxes of an item are private too.
std::string WipedLater(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::string bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    SecureZero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

QColor BarColor(Strength strength) {
    switch (strength) {
    case Strength::Poor: return QColor(0xc0, 0x1c, 0x28);
    case Strength::Weak: return QColor(0xe6, 0x61, 0x00);
    case Strength::Good: return QColor(0x98, 0xc0, 0x1c);
    case Strength::Excellent: return QColor(0x26, 0xa2, 0x69);
    }
    return {};
}
}  // namespace

QString StrengthText(Strength strength) {
    switch (strength) {
    case Strength::Poor: return CPasswordMeter::tr("poor");
    case Strength::Weak: return CPasswordMeter::tr("weak");
    case Strength::Good: return CPasswordMeter::tr("good");
    case Strength::Excellent: return CPasswordMeter::tr("excellent");
    }
    return {};
}

CPasswordMeter::CPasswordMeter(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kFullBits);
    setTextVisible(true);
    setAccessibleName(tr("Password quality"));
    setFocusPolicy(Qt::NoFocus);
    Update();
}

void CPasswordMeter::Follow(QLineEdit* password, const QList<QLineEdit*>& known) {
    m_password = password;
    m_known = known;
    connect(password, &QLineEdit::textChanged, this, &CPasswordMeter::Update);
    for (QLineEdit* edit : known) connect(edit, &QLineEdit::textChanged, this, &CPasswordMeter::Update);
    Update();
}

void CPasswordMeter::Update() {
    // The control's own text, shared, not copied.
    const QString typed = m_password ? m_password->text() : QString();
    m_empty = typed.isEmpty();
    m_bits = 0;
    if (!m_empty) {
        std::string password = WipedLater(typed);
        std::vector<std::string> known;
        known.reserve(static_cast<std::size_t>(m_known.size()));  // no moves of short texts
        for (QLineEdit* edit : m_known) known.push_back(WipedLater(edit->text()));
        m_bits = PasswordBits(password, known);
        SecureClear(password);
        for (std::string& word : known) SecureClear(word);
    }
    const QString text =
        m_empty ? tr("No password") : tr("%1 bits: %2").arg(static_cast<int>(m_bits)).arg(StrengthText(Rating()));
    setValue(m_empty ? 0 : std::clamp(static_cast<int>(m_bits), 1, kFullBits));
    setFormat(text);
    setAccessibleDescription(text);
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, BarColor(Rating()));
    setPalette(colors);
}

}  // namespace kestrelle::pages
