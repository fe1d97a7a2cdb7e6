// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CTipOfDayDlg: the modeless "Tip of the Day" window.
// It shows one tip at a time from "tips.txt" (the file shipped with the
// program) and remembers in section "Tip" of the per-user store where it
// stopped ("FilePos"), which file that position belongs to ("TimeStamp") and
// whether it shows at start-up ("StartUp", 0 = show).
//
// Life: constructing reads the stored state and the first tip; Create builds
// the window beside the main frame without showing it. Closing the window
// ("&Close", Enter, Escape or the close box) saves "StartUp" and deletes the
// object; the destructor saves "FilePos". An object that was never created is
// deleted by its owner, which still saves "FilePos" (so the tips move on by
// one at every start that does not show them).
#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QTextEdit;
class QPushButton;

namespace kestrelle {
class CTipReader;
}

class CTipOfDayDlg : public QDialog {
    Q_OBJECT
public:
    CTipOfDayDlg();
    ~CTipOfDayDlg() override;

    // Builds the window as a dialog window of mainFrame (may be null), not
    // shown, its top-left corner at the bottom-left corner of the main
    // frame's toolbar. From then on the object deletes itself when its window
    // closes. False when the window exists already.
    bool Create(QWidget* mainFrame);
    // Shows the window and brings it to the front.
    void Present();
    // True while the window still keeps to the main frame's toolbar: from
    // Create until a moment after it is first shown.
    bool FollowsMainFrame() const { return m_followFrame; }

    // The "&Show Tips on Startup." check box: true when "StartUp" is 0.
    bool m_bShowAtStartup = true;
    // The tip shown, with the line end it was read with.
    QString m_strTipText;

    // Replaces text with the next tip of the file (or with a fixed text when
    // the file holds none or cannot be read again).
    void ReadNextTip(QString& text);
    bool HasTipsFile() const { return m_pTipsFile != nullptr; }

    // The controls, once created.
    QTextEdit* m_labelTip = nullptr;  // read-only, wraps every line
    QCheckBox* m_checkShowAtStartup = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void OnNextTip();
    void PostClose();
    void ShowTipText();
    void PlaceBelowToolbar();
    void StopFollowing();

    std::unique_ptr<kestrelle::CTipReader> m_pTipsFile;  // null: nothing to read
    // The window manager settles the main frame's place, and learns this
    // window's frame, only once both are shown; until then the window is put
    // below the toolbar again whenever either moves.
    QPointer<QWidget> m_mainFrame;
    QPoint m_placedAt;
    bool m_followFrame = false;
    int m_corrections = 0;  // of this window's own place, few: a manager may refuse it
};
