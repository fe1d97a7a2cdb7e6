// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CItemSearchField: the search field in the main window's toolbar.
//
// What is typed filters the active profile window's rows as the keys come
// (CKestrelleView::SetFilterText). Each profile window keeps its own filter;
// the field shows the active window's, and is empty and greyed while no
// profile window is active (it follows the state of Edit > Search, Ctrl+E,
// which puts the focus here). Escape empties it (every row back), Down or
// Enter moves into the list with the first match selected.
#include <QLineEdit>
#include <QPointer>

class CKestrelleView;
class CMainFrame;

namespace kestrelle {

class CItemSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit CItemSearchField(CMainFrame* frame, QWidget* parent = nullptr);

    // Ctrl+E: the focus here (its toolbar shown if it was hidden), the text
    // selected so that typing replaces it.
    void Activate();
    // The search field of a main window, if it has one.
    static CItemSearchField* Of(QWidget* mainWindow);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKestrelleView* ActiveView() const;
    // Another profile window became active (or none is): its text here.
    void ShowActiveFilter();
    void OnTextChanged(const QString& text);

    QPointer<CMainFrame> m_frame;
    // The text is being set from a view, not typed.
    bool m_showing = false;
};

}  // namespace kestrelle
