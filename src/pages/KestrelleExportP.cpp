/*
 * Offers two independent either-or choices, each in its own group box, and keeps the answers as 0
 * or 1. CreateControls builds the buttons, Load puts both choices back to 0, and Save turns the
 * checked buttons into the two numbers.
 */
#include "pages/KestrelleExportP.h"

#include <QGroupBox>
#include <QRadioButton>

#include "pages/PageForm.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
// A group box of two choices, one exclusive group.
QGroupBox* Choices(const QString& title, QRadioButton* first, QRadioButton* second) {
    auto* group = new QGroupBox(title);
    // Adding the buttons to this layout makes the group box their parent. Radio buttons exclude
    // only siblings, so the range and the format can be chosen separately.
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(first);
    inside->addWidget(second);
    return group;
}
}  // namespace

void CKestrelleExportP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    m_radioAll = new QRadioButton(tr("Export All Items."));
    m_radioSelected = new QRadioButton(tr("Export Selected Items."));
    column->addWidget(Choices(tr("Export Range"), m_radioAll, m_radioSelected));
    m_radioNormal = new QRadioButton(tr("Normal text document."));
    m_radioSpreadsheet = new QRadioButton(tr("Text document that can be imported by MS Excel."));
    column->addWidget(Choices(tr("Format"), m_radioNormal, m_radioSpreadsheet));
    column->addStretch();
}

void CKestrelleExportP::Load() {
    m_nExportRange = 0;
    m_nExportFormat = 0;
    m_radioAll->setChecked(true);
    m_radioNormal->setChecked(true);
}

bool CKestrelleExportP::Save() {
    // One button of each pair tells enough, as the other is its opposite: with "Export Selected
    // Items." checked the range becomes 1, otherwise 0.
    m_nExportRange = m_radioSelected->isChecked() ? 1 : 0;
    m_nExportFormat = m_radioSpreadsheet->isChecked() ? 1 : 0;
    return true;
}
