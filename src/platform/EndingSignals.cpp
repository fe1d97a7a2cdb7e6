// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EndingSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace kestrelle::platform {

namespace {
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The write end of the pipe the handler reports to; -1 when none is set.
std::atomic<int> g_writeEnd{-1};
int g_readEnd = -1;

extern "C" void OnEndingSignal(int signalNumber) {
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds enough requests; the byte may be lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Caught, so that a write past the limit fails with EFBIG instead of the
// process ending; a caught signal reverts to its default in programs we
// start, an ignored one would not.
extern "C" void OnFileSizeLimit(int) {}

bool Install(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signalNumber, &action, nullptr) == 0;
}

void Restore(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}
}  // namespace

CEndingSignals::CEndingSignals(QObject* parent) : QObject(parent) {
    if (g_writeEnd.load() >= 0) return;  // another object has them
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_readEnd = ends[0];
    g_writeEnd.store(ends[1]);
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndingSignals::ReadPending);
    for (int s : kEndingSignals) Install(s, OnEndingSignal);
    Install(SIGXFSZ, OnFileSizeLimit);
}

CEndingSignals::~CEndingSignals() {
    if (!m_notifier) return;
    for (int s : kEndingSignals) Restore(s);
    Restore(SIGXFSZ);
    const int writeEnd = g_writeEnd.exchange(-1);
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
}

void CEndingSignals::ReadPending() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(g_readEnd, bytes, sizeof bytes);
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) emit endRequested(bytes[i]);
    }
}

}  // namespace kestrelle::platform
