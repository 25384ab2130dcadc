// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace lumvale {

// Turns SIGINT and SIGTERM (Ctrl+C at a terminal, a job runner's stop) into a queued signal on
// the thread that made this object, so that a run can stop after the photo it is writing
// instead of dying in the middle of it. A second such signal ends the process at once, as if
// nobody had asked. While this object lives it owns both signals' handlers; afterwards they are
// as they were.
class TStopSignals final : public QObject {
  Q_OBJECT

 public:
  TStopSignals();
  ~TStopSignals() override;

 signals:
  void Stop();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace lumvale
