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
// A page's window is built from its dialog template the first time the page
// is shown; then OnInitDialog runs (default: UpdateData(false), which calls
// DoDataExchange to put the members into the controls).
// Switching tabs: the old page's OnKillActive (default: UpdateData(true),
// members from the controls with validation; false keeps the page), the new
// page's OnSetActive. OK: OnKillActive of the current page, then OnApply of
// every page that has a window (default: OnOK(), true); a page refusing keeps
// the sheet open on that page. Cancel, Escape or closing the window: OnCancel
// of the pages with windows, result kIdCancel. Pages never shown keep their
// members untouched.
//
// In tests, DoModal goes through the seam in TestSeams.h: a callback gets the
// sheet (shown, not modal), fills controls and calls PressOK / PressCancel.
//
// Data exchange inside DoDataExchange(CDataExchange& dx):
//   ExchangeText(dx, IDC_X, m_strName); ValidateMaxChars(dx, m_strName, 200);
//   ExchangeCheck(dx, IDC_Y, m_bFlag); ExchangeRadio(dx, IDC_FIRST, m_nChoice);
// Texts count bytes of their UTF-8 (stored) form: the box stops typing at
// the limit, and saving a longer text shows "Please enter no more than %1
// characters." and keeps the page. A std::string member keeps its exact
// stored bytes when the user did not change the text.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "store/SecretText.h"

class QTabWidget;
class QDialogButtonBox;
class QPushButton;

namespace kestrelle::platform {

class CDialogWidget;
class CPropertySheet;
class CPropertyPage;

class CDataExchange {
public:
    CDataExchange(CPropertyPage& page, bool saveAndValidate);
    bool m_bSaveAndValidate;
    CPropertyPage& Page() { return m_page; }
    // The control of an id (also remembered for the focus on failure);
    // nullptr when the page has no such control.
    QWidget* PrepareControl(int id);
    QWidget* LastControl() const { return m_lastControl; }
    // Gives the last prepared control the focus and ends the exchange with a
    // failure (throws CDataExchangeFailure, caught by UpdateData).
    [[noreturn]] void Fail();

private:
    CPropertyPage& m_page;
    QWidget* m_lastControl = nullptr;
};

struct CDataExchangeFailure {};

// Text in edits, labels, group boxes, combo boxes, plain-text edits.
void ExchangeText(CDataExchange& dx, int id, QString& value);
// Bytes: shown as UTF-8 when valid, else as Windows-1252; stored back
// unchanged when the text was not edited, as UTF-8 otherwise.
void ExchangeText(CDataExchange& dx, int id, std::string& bytes);
// A secret (a password box): shown and stored back as the bytes above, but
// no copy of it is kept in the control's properties; QString and QByteArray
// temporaries of it are wiped where this code alone holds them.
void ExchangeText(CDataExchange& dx, int id, kestrelle::SecretText& secret);
// Whole number in an edit ("Please enter an integer." when not one).
void ExchangeInt(CDataExchange& dx, int id, int& value);
// Limit in bytes of the UTF-8 form. Loading sets the control's limit.
void ValidateMaxChars(CDataExchange& dx, const QString& value, int maxChars);
void ValidateMaxChars(CDataExchange& dx, const std::string& bytes, int maxChars);
void ValidateMaxChars(CDataExchange& dx, const kestrelle::SecretText& secret, int maxChars);
void ValidateMaxChars(CDataExchange& dx, std::string_view bytes, int maxChars);
void ValidateIntRange(CDataExchange& dx, int value, int minimum, int maximum);
// Check box: 0 unchecked, 1 checked.
void ExchangeCheck(CDataExchange& dx, int id, int& value);
void ExchangeCheck(CDataExchange& dx, int id, bool& value);
// Radio group starting at firstId: index of the checked button, -1 for none.
void ExchangeRadio(CDataExchange& dx, int firstId, int& index);

class CPropertyPage {
public:
    explicit CPropertyPage(int dialogId);
    virtual ~CPropertyPage();
    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    int DialogId() const { return m_dialogId; }
    // The tab text: the template's caption.
    QString Caption() const;
    // nullptr until the page was first shown.
    CDialogWidget* Window() const;
    QWidget* GetDlgItem(int id) const;
    template <typename T>
    T* ItemAs(int id) const {
        return qobject_cast<T*>(GetDlgItem(id));
    }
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

private:
    friend class CPropertySheet;
    bool CreateWindowIn(QWidget* host);
    int m_dialogId;
    QPointer<CDialogWidget> m_window;
    CPropertySheet* m_sheet = nullptr;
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
