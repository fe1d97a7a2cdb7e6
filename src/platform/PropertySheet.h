// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Property sheets and pages, the way every dialog of the program is shown.
//
//   CKestrelleSetNameP namePage;             // pages on the caller's stack
//   namePage.m_strName = ...;
//   CPropertySheet sheet(tr("Create New Profile"));
//   sheet.AddPage(&namePage);
//   if (sheet.DoModal() == QDialog::Accepted) { read the members }
//
// The sheet is a dialog with one tab per page and OK and Cancel (no Apply).
// A page is a widget with its controls as members. When the sheet is built
// every page builds its controls with layouts (CreateControls), so that the
// sheet fits the largest page; the first time a page is shown, Load() puts
// its members into the controls. Leaving a page and OK call Save(), which
// reads the controls into the members; false (the control at fault focused,
// the user told why) keeps the page. OK then asks Accept() of every page
// that was shown; one refusing keeps the sheet open on that page. Cancel,
// Escape and the window's close button first ask MayCancel() of every shown
// page (a page with changes may ask the user); one refusing keeps the sheet
// open. The program's own cancel (reject(), CancelWithoutAsking(): a lock
// closing open sheets) asks nobody. Closed() tells every shown page that the
// sheet closes, by OK or any cancel. Pages never shown keep their members
// untouched.
//
// In tests, DoModal goes through the hook in ModalHooks.h: it gets the sheet
// (shown, not modal), fills controls and calls PressOK / PressCancel.
//
// Texts count bytes of their stored form: LoadText puts a text in and sets
// the limit (a byte-limited box, ByteLimitedEdit.h, refuses what does not
// fit and says so beside itself), SaveText reads it back and refuses a
// longer one with "Please enter no more than %1 characters." (a box the
// program filled past its limit). A stored text keeps its exact bytes when
// the user did not change it.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <string>

#include "store/SecretText.h"

class QTabWidget;
class QDialogButtonBox;
class QPushButton;

namespace kestrelle::platform {

class CPropertySheet;

// Line edits, plain-text edits and editable combo boxes. Bytes are shown as
// UTF-8 when valid, else as Windows-1252, and come back unchanged when the
// text was not edited, as UTF-8 otherwise (line breaks of a multi-line box as
// CR LF). A secret (a password box) leaves no copy in the control's
// properties, and the temporaries of it are wiped where this code alone
// holds them.
void LoadText(QWidget* control, const std::string& bytes, int maxBytes);
void LoadText(QWidget* control, const kestrelle::SecretText& secret, int maxBytes);
void LoadText(QWidget* control, const QString& text, int maxBytes);
bool SaveText(QWidget* control, std::string& bytes, int maxBytes);
bool SaveText(QWidget* control, kestrelle::SecretText& secret, int maxBytes);
bool SaveText(QWidget* control, QString& text, int maxBytes);
// Whether the control still shows the text LoadText(std::string) put in (a
// password box: the text of original).
bool TextUntouched(const QWidget* control);
bool TextUntouched(const QWidget* control, const kestrelle::SecretText& original);

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    CPropertyPage();
    // Empties the text boxes, wiping what they held.
    ~CPropertyPage() override;

    // The tab text.
    virtual QString Caption() const = 0;
    // False until the page was first shown (and Load()ed).
    bool Loaded() const { return m_loaded; }
    CPropertySheet* Sheet() const;

    // Members into controls, the first time the page is shown.
    virtual void Load() {}
    // Controls into members; false keeps the page (see above).
    virtual bool Save() { return true; }
    // OK: the checks of the whole page, after Save().
    virtual bool Accept() { return true; }
    // Whether the controls hold something other than what the page was
    // opened with.
    virtual bool HasChanges() const { return false; }
    // The user cancels (Cancel, Escape, the window's close button): false
    // keeps the sheet open. Never asked when the program cancels.
    virtual bool MayCancel() { return true; }
    virtual void Closed() {}
    // What has the focus when the page is shown; null: its first control.
    virtual QWidget* FirstFocus() const { return nullptr; }

protected:
    // Builds the page's controls, with their layout, into the page.
    virtual void CreateControls() = 0;

private:
    friend class CPropertySheet;
    bool m_built = false;
    bool m_loaded = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    // Hands the pages back to their owners, their text boxes emptied.
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int PageCount() const;
    CPropertyPage* Page(int index) const;
    int ActiveIndex() const { return m_currentIndex; }
    // Switches pages as a tab click does; false when the current page refuses.
    bool SetActivePage(int index);

    // Runs the sheet modally (or through the hook): Accepted or Rejected.
    QDialog::DialogCode DoModal();

    // What the buttons do; exposed for the hook. PressOK returns true
    // when the sheet accepted (all pages agreed).
    bool PressOK();
    // Cancel, Escape and the window's close button: true when the sheet
    // closed (no shown page refused, see MayCancel()).
    bool PressCancel();
    // The program's own cancel, as when a lock closes open sheets: the sheet
    // ends Rejected at once, no page asks anything, and every shown
    // page is told Closed(). Read a page's texts before this if they are
    // wanted (its Save(), HasChanges()). The same as reject().
    void CancelWithoutAsking() { reject(); }
    // Changes made can no longer be cancelled: OK reads "Close" and Cancel
    // is disabled (Escape and the window's close button still close).
    void CancelToClose();
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    // Ends the sheet as cancelled without asking; what the user does goes
    // through PressCancel().
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Build();
    void FitToPages();
    void GrowToFit();
    bool PagesMayCancel();
    void OnTabChanged(int index);
    void ShowPage(int index);
    void ChainFocus(CPropertyPage* page);

    int m_firstPage;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    int m_currentIndex = -1;
    bool m_switching = false;
    bool m_built = false;
    bool m_ending = false;
    QDialog::DialogCode m_result = QDialog::Rejected;
};

}  // namespace kestrelle::platform
