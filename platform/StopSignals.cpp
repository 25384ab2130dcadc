// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT and SIGTERM through a pipe into the event loop: a signal handler may do next to nothing,
// so it only writes a byte and puts the default action back for the next signal.
#include "StopSignals.h"

#include "Exception.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace lumvale {

namespace {

int pipeEnds[2] = {-1, -1};
struct sigaction previous[2];
constexpr int kSignals[2] = {SIGINT, SIGTERM};

extern "C" void OnStopSignal(int number) {
  const int saved = errno;
  std::signal(number, SIG_DFL);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

TStopSignals::TStopSignals() {
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw Exception(QStringLiteral("Cannot make a pipe for stop signals"));
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    emit Stop();
  });
  for (int i = 0; i < 2; ++i) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a question waiting for its answer on the terminal is interrupted, which
    // answers it Cancel, so that Ctrl+C at the question stops the run as anywhere else.
    action.sa_flags = 0;
    sigaction(kSignals[i], &action, &previous[i]);
  }
}

TStopSignals::~TStopSignals() {
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  notifier_.reset();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace lumvale
