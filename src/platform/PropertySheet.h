#pragma once
// Property sheets and pages, the way every dialog of the program is shown.
//
//   CKestrelleSetNameP namePage;             // pages on the caller's stack
//   namePage.m_strName = ...;
//   CPropertySheet sheet(IDS_CREATE_NEW_PROFILE);   // caption from the string table
//   sheet.AddPage(&namePage);
//   if (sheet.DoModal() == ids::kIdOk) { read the members }
//
// The sheet is a dialog with one tab per page and OK and Cancel (no Apply).
// Every page builds its controls with layouts in CreateControls when the
// sheet is built (the sheet fits the largest page); the first time a page is
// shown, OnInitDialog runs (default: UpdateData(false), which calls
// DoDataExchange to put the members into the controls).
// Switching tabs: the old page's OnKillActive (default: UpdateData(true),
// members from the controls with validation; false keeps the page), the new
// page's OnSetActive. OK: OnKillActive of the current page, then OnApply of
// every page that was shown (default: OnOK(), true); a page refusing keeps
// the sheet open on that page. Cancel, Escape or closing the window: OnCancel
// of the pages shown, result kIdCancel. Pages never shown keep their
// members untouched.
//
// In tests, DoModal goes through the seam in TestSeams.h: a callback gets the
// sheet (shown, not modal), fills controls and calls PressOK / PressCancel.
//
// Data exchange inside DoDataExchange(CDataExchange& dx), on the page's
// controls:
//   ExchangeText(dx, m_editName, m_strName); ValidateMaxChars(dx, m_strName, 200);
//   ExchangeCheck(dx, m_checkFlag, m_bFlag); ExchangeRadio(dx, {m_radioA, m_radioB}, m_nChoice);
// Texts count bytes of their UTF-8 (stored) form: the box stops typing at
// the limit, and saving a longer text shows "Please enter no more than %1
// characters.", focuses the box and keeps the page (the rest of the pass is
// skipped). A std::string member keeps its exact stored bytes when the user
// did not change the text.
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "store/SecretText.h"

class QAbstractButton;
class QTabWidget;
class QDialogButtonBox;
class QPushButton;

namespace kestrelle::platform {

class CPropertySheet;

class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate) {}
    bool m_bSaveAndValidate;
    // Remembers the control (for the focus on failure); false once the pass
    // failed, so that nothing after the failing check is read.
    bool PrepareControl(QWidget* control);
    QWidget* LastControl() const { return m_lastControl; }
    // Gives the last prepared control the focus and fails the pass.
    void Fail();
    bool Failed() const { return m_failed; }

private:
    QWidget* m_lastControl = nullptr;
    bool m_failed = false;
};

// Text in edits, labels, combo boxes, plain-text edits.
void ExchangeText(CDataExchange& dx, QWidget* control, QString& value);
// Bytes: shown as UTF-8 when valid, else as Windows-1252; stored back
// unchanged when the text was not edited, as UTF-8 otherwise.
void ExchangeText(CDataExchange& dx, QWidget* control, std::string& bytes);
// A secret (a password box): shown and stored back as the bytes above, but
// no copy of it is kept in the control's properties; QString and QByteArray
// temporaries of it are wiped where this code alone holds them.
void ExchangeText(CDataExchange& dx, QWidget* control, kestrelle::SecretText& secret);
// Limit in bytes of the UTF-8 form. Loading sets the control's limit.
void ValidateMaxChars(CDataExchange& dx, const QString& value, int maxChars);
void ValidateMaxChars(CDataExchange& dx, const std::string& bytes, int maxChars);
void ValidateMaxChars(CDataExchange& dx, const kestrelle::SecretText& secret, int maxChars);
void ValidateMaxChars(CDataExchange& dx, std::string_view bytes, int maxChars);
// Check box: 0 unchecked, 1 checked.
void ExchangeCheck(CDataExchange& dx, QAbstractButton* box, int& value);
void ExchangeCheck(CDataExchange& dx, QAbstractButton* box, bool& value);
// Radio group: index of the checked button, -1 for none.
void ExchangeRadio(CDataExchange& dx, const std::vector<QAbstractButton*>& group, int& index);

class CPropertyPage {
public:
    CPropertyPage();
    virtual ~CPropertyPage();
    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    // The tab text.
    virtual QString Caption() const = 0;
    // nullptr until the page was first shown.
    QWidget* Window() const { return m_initialized ? m_window.data() : nullptr; }
    CPropertySheet* Sheet() const { return m_sheet; }

    // Members <-> controls; false when validation failed (message shown).
    bool UpdateData(bool saveAndValidate = true);

    virtual void DoDataExchange(CDataExchange& dx);
    virtual bool OnInitDialog();
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual bool OnApply();
    virtual void OnOK() {}
    virtual void OnCancel() {}

protected:
    // Builds the page's controls, with their layout, into window; the
    // controls are the page's members from then on.
    virtual void CreateControls(QWidget* window) = 0;

private:
    friend class CPropertySheet;
    void CreateWindowIn(QWidget* host);
    void Initialize();
    QPointer<QWidget> m_window;
    CPropertySheet* m_sheet = nullptr;
    bool m_initialized = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(int captionStringId, QWidget* parent = nullptr, int firstPage = 0);
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* Page(int index) const { return m_pages.at(index); }
    int ActiveIndex() const;
    // Switches pages as a tab click does; false when the current page refuses.
    bool SetActivePage(int index);

    // Runs the sheet modally (or through the test seam): kIdOk or kIdCancel.
    int DoModal();

    // What the buttons do; exposed for the test seam. PressOK returns true
    // when the sheet accepted (all pages agreed).
    bool PressOK();
    void PressCancel();
    int Result() const { return m_result; }
    // Changes made can no longer be cancelled: OK reads "Close" and Cancel
    // is disabled (Escape and the window's close button still close).
    void CancelToClose();
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    // Cancel, Escape and the window's close button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void FitToPages();
    void OnTabChanged(int index);
    void RemovePage(CPropertyPage* page);
    void ChainFocus(CPropertyPage* page);
    QWidget* FirstFocusable(CPropertyPage* page) const;
    friend class CPropertyPage;

    QString m_caption;
    int m_firstPage;
    std::vector<CPropertyPage*> m_pages;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    int m_currentIndex = -1;
    bool m_switching = false;
    bool m_built = false;
    int m_result = 2;
};

}  // namespace kestrelle::platform
