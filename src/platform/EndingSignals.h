// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT), turned
// into a request the event loop handles between two commands. A save in
// progress is never cut short by one: the program ends the way it does
// when its window is closed, after the save, with the exit steps. A file
// size limit (SIGXFSZ) becomes a write error reported like a full disk.
//
// Handlers rather than a blocked mask: a mask is inherited by the programs
// we start (the browser, the file opener), a handler is not.
#include <QObject>

class QSocketNotifier;

namespace kestrelle::platform {

class CEndingSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time.
    explicit CEndingSignals(QObject* parent = nullptr);
    // Puts the default actions back.
    ~CEndingSignals() override;
    CEndingSignals(const CEndingSignals&) = delete;
    CEndingSignals& operator=(const CEndingSignals&) = delete;

    // False when the handlers could not be installed (the defaults stay).
    bool IsActive() const { return m_notifier != nullptr; }

signals:
    // Emitted on the event loop, once for each signal received.
    void endRequested(int signalNumber);

private:
    void ReadPending();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace kestrelle::platform
