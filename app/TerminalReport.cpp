// SPDX-License-Identifier: GPL-3.0-or-later
// A script's run on the terminal: JSON on standard output, progress, status lines, errors and
// the summary on standard error.
#include "TerminalReport.h"

#include "CommandLine.h"
#include "DialogService.h"
#include "GnuGettext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace lumvale {

namespace {

// notFound and skipped are reported under the same name. A value outside the switch gives an empty
// string.
QString StatusName(TPhotoResult::TStatus status) {
  using S = TPhotoResult::TStatus;
  switch (status) {
    case S::written:
      return QStringLiteral("written");
    case S::wouldWrite:
      return QStringLiteral("would-write");
    case S::kept:
      return QStringLiteral("kept");
    case S::notFound:
    case S::skipped:
      return QStringLiteral("skipped");
    case S::failed:
      return QStringLiteral("failed");
  }
  return {};
}

// The compact form has no line breaks, so each object takes exactly one line of output.
QString Compact(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// m:ss, or h:mm:ss from an hour on.
QString Clock(double seconds) {
  // Negative times count as 0 and are rounded to whole seconds: 75 gives "1:15", and 3725.4 gives
  // "1:02:05".
  const qint64 s = qint64(std::llround(std::max(seconds, 0.0)));
  if (s >= 3600) {
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The program's dialogs with the progress line wiped before each.
class TClearingDialogs final : public TDialogService {
 public:
  // Only MessageBox and ShowList wipe the progress line first; every other call goes straight to
  // the wrapped service.
  TClearingDialogs(std::unique_ptr<TDialogService> inner, TTerminalReport& report)
      : inner_(std::move(inner)), report_(report) {}
  TMessageButton MessageBox(const QString& text, const QString& caption, TMessageIcon icon,
                            unsigned buttons, TMessageButton defaultButton) override {
    report_.ClearLine();
    return inner_->MessageBox(text, caption, icon, buttons, defaultButton);
  }
  QStringList OpenFiles(const QString& title, const QString& filter,
                        const QString& directory) override {
    return inner_->OpenFiles(title, filter, directory);
  }
  QString BrowseForFolder(const QString& title, const QString& preselect) override {
    return inner_->BrowseForFolder(title, preselect);
  }
  bool InputBox(const QString& caption, const QString& prompt, QString& text) override {
    return inner_->InputBox(caption, prompt, text);
  }
  int Execute(QDialog& dialog) override { return inner_->Execute(dialog); }
  void OpenUrl(const QString& address) override { inner_->OpenUrl(address); }
  void ShowList(const QString& caption, const QString& text, const QStringList& lines) override {
    report_.ClearLine();
    inner_->ShowList(caption, text, lines);
  }

 private:
  std::unique_ptr<TDialogService> inner_;
  TTerminalReport& report_;
};

}  // namespace

// Width, height, quality and bytes are filled only for written or would-write results and are null
// otherwise, so a kept photo has "width": null. An empty output is null too. Line breaks in the
// reason become spaces to keep one object per line, and warnings appear only when there are some.
QString PhotoJson(const TPhotoResult& r) {
  using S = TPhotoResult::TStatus;
  const bool made = r.status == S::written || r.status == S::wouldWrite;
  const auto number = [&](qint64 value) { return made ? QJsonValue(value) : QJsonValue(); };
  QJsonObject o{
      {"input", r.input},
      {"output", r.output.isEmpty() ? QJsonValue() : QJsonValue(r.output)},
      {"status", StatusName(r.status)},
      {"input_bytes", qint64(r.inputBytes)},
      {"width", number(r.width)},
      {"height", number(r.height)},
      {"quality", number(r.quality)},
      {"bytes", number(r.bytes)},
  };
  if (!r.reason.isEmpty()) o.insert("reason", QString(r.reason).replace(u'\n', u' '));
  if (!r.warnings.isEmpty()) o.insert("warnings", QJsonValue::fromVariant(r.warnings));
  return Compact(o);
}

QString TotalsJson(const TRunTotals& t) {
  // Seconds are rounded to milliseconds: 12.34567 becomes 12.346.
  return Compact({{"totals", QJsonObject{
                                 {"photos", t.photos},
                                 {"written", t.written},
                                 {"would_write", t.wouldWrite},
                                 {"kept", t.kept},
                                 {"skipped", t.skipped},
                                 {"failed", t.failed},
                                 {"cancelled", t.cancelled},
                                 {"bytes_before", qint64(t.bytesBefore)},
                                 {"bytes_after", qint64(t.bytesAfter)},
                                 {"seconds", std::round(t.seconds * 1000) / 1000},
                                 {"exit_code", t.exitCode},
                             }}});
}

QString DataSize(int64_t bytes) {
  // The traditional format counts in powers of 1024, with one decimal.
  return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The percentage is relative to the size before: 200 to 50 gives "(−75 %)". The sign is picked
// separately and the number printed as an absolute value, so the typographic minus is used. With
// nothing before there is no percentage, since it would divide by zero.
QString SizeChange(int64_t before, int64_t after) {
  QString text = DataSize(before) + QString::fromUtf8(" → ") + DataSize(after);
  if (before > 0) {
    const double change = 100.0 * double(after - before) / double(before);
    text += QStringLiteral(" (%1%2 %)")
                .arg(change < 0 ? QString::fromUtf8("−") : QStringLiteral("+"))
                .arg(QLocale().toString(std::abs(change), 'f', 0));
  }
  return text;
}

QString SummaryLine(const TRunTotals& t) {
  const QString counts =
      t.dryRun ? Translate("%1 would be written, %2 kept, %3 skipped, %4 failed")
                     .arg(t.wouldWrite)
                     .arg(t.kept)
                     .arg(t.skipped)
                     .arg(t.failed)
               : Translate("%1 written, %2 kept, %3 skipped, %4 failed")
                     .arg(t.written)
                     .arg(t.kept)
                     .arg(t.skipped)
                     .arg(t.failed);
  // Under a minute the time is printed as "42.5 s"; from a minute on it is printed as a clock, so
  // 90 seconds gives "1:30".
  QString line = counts + QStringLiteral("; ") + SizeChange(t.bytesBefore, t.bytesAfter);
  // A short run in tenths of a second, a long one on the clock.
  line += QStringLiteral("; ") + (t.seconds < 60 ? QLocale().toString(t.seconds, 'f', 1) +
                                                       QStringLiteral(" s")
                                                 : Clock(t.seconds));
  if (t.cancelled) line += QStringLiteral("; ") + Translate("cancelled");
  return line;
}

QString ProgressLine(int index, int count, const QString& path, double elapsed, double remaining) {
  // Only the part after the last slash is shown. A name over 40 characters keeps its first 19 and
  // last 20 with an ellipsis between them. When a cut would split a surrogate pair, the head loses
  // that pair or the tail skips it, so that pair drops out.
  QString name = OneLine(path.mid(path.lastIndexOf(u'/') + 1));
  if (name.size() > 40) {
    // Cut between characters, not inside a pair of UTF-16 halves.
    qsizetype head = 19, tail = name.size() - 20;
    if (name[head - 1].isHighSurrogate()) --head;
    if (name[tail].isLowSurrogate()) ++tail;
    name = name.left(head) + QString::fromUtf8("…") + name.mid(tail);
  }
  // The caller passes a negative remaining time before anything is done, and it shows as "?".
  const QString left = remaining < 0 ? QStringLiteral("?") : Clock(remaining);
  // The index is shown counting from 1.
  return QStringLiteral("[%1/%2] %3  ").arg(index + 1).arg(count).arg(name) +
         Translate("%1 elapsed, %2 left").arg(Clock(elapsed), left);
}

// Quiet turns the progress line off even when a terminal asked for it.
TTerminalReport::TTerminalReport(bool json, bool quiet, bool progressLine, FILE* out, FILE* err)
    : json_(json), quiet_(quiet), progressLine_(progressLine && !quiet), out_(out), err_(err) {
  clock_.start();
}

// Wipes a progress line left on the terminal, so that what is printed next starts on a clean line.
TTerminalReport::~TTerminalReport() {
  ClearLine();
}

void TTerminalReport::ClearLine() {
  if (!lineShown_) return;
  // A carriage return followed by erase-to-end-of-line. It is only written after a progress line
  // was drawn, so output that is not a terminal never gets it.
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  lineShown_ = false;
}

// Every full line first wipes the progress line, so the two never share a line.
void TTerminalReport::Line(const QString& text) {
  ClearLine();
  std::fprintf(err_, "%s\n", qPrintable(OneLine(text)));
}

// The wrapper holds a reference to this report, so the report must outlive the service it returns.
std::unique_ptr<TDialogService> TTerminalReport::Around(std::unique_ptr<TDialogService> dialogs) {
  return std::make_unique<TClearingDialogs>(std::move(dialogs), *this);
}

// The clock restarts here, so elapsed and remaining times leave out the time spent before the run.
void TTerminalReport::Started(int count, int64_t bytes) {
  count_ = count;
  bytes_ = bytes;
  clock_.restart();
}

void TTerminalReport::PhotoStarted(int index, const QString& path, int64_t bytes) {
  // Remembered even without a progress line; PhotoEnded adds it to the bytes done.
  current_ = bytes;
  if (!progressLine_) return;
  const double elapsed = double(clock_.nsecsElapsed()) / 1e9;
  // The share done by count and by size together: sizes alone mislead after a run of tiny or
  // broken files, counts alone in a folder of mixed photos.
  const double done = 0.5 * double(index) / std::max(count_, 1) +
                      0.5 * (bytes_ > 0 ? double(bytesDone_) / double(bytes_) : 0.0);
  // Count and bytes weigh half each. At photo 2 of 10 with 30 of 100 bytes done, done = 0.1 + 0.15
  // = 0.25; after 20 s that leaves 20 × 0.75 / 0.25 = 60 s. At the first photo done is 0 and the
  // estimate is −1.
  const double remaining = done > 0 ? elapsed * (1 - done) / done : -1;
  // No newline is written, so the next progress line overwrites this one in place.
  std::fprintf(err_, "\r\033[K%s", qPrintable(ProgressLine(index, count_, path, elapsed,
                                                            remaining)));
  std::fflush(err_);
  lineShown_ = true;
}

void TTerminalReport::PhotoEnded(const TPhotoResult& result) {
  // Every ended photo counts with the size given at its start, whatever its status.
  bytesDone_ += current_;
  if (json_) {
    // Standard output may be the same terminal.
    ClearLine();
    std::fprintf(out_, "%s\n", qPrintable(PhotoJson(result)));
    std::fflush(out_);
  }
  // Warnings and the word "Skipped:" are status lines already, unless those are not printed.
  const bool statusLines = !quiet_ && !progressLine_;
  // With the progress line or in quiet mode no status lines are printed, so warnings are printed
  // here instead.
  if (!statusLines) {
    for (const QString& warning : result.warnings) Line(result.input + QStringLiteral(": ") + warning);
  }
  // Only the skipped status is printed here, not notFound. The "Skipped:" word is added only when
  // the status lines, which would already carry it, are not printed.
  if (result.status == TPhotoResult::TStatus::skipped) {
    Line((statusLines ? QString() : Translate("Skipped:") + u' ') + result.input +
         QStringLiteral(": ") + QString(result.reason).replace(u'\n', u' '));
  }
  // The file counter of a launcher's run.
  if (statusLines) std::fprintf(err_, "[%d/%d]\n", ++ended_, count_);
}

void TTerminalReport::Status(const QString& line) {
  // Plain status lines appear only when there is neither quiet mode nor a progress line.
  if (quiet_ || progressLine_) return;
  std::fprintf(err_, "%s\n", qPrintable(OneLine(line)));
}

// CRLF is replaced before LF. Replacing LF first would leave the carriage return, which would move
// the cursor back over the start of the line.
void TTerminalReport::Error(const QString& message) {
  // A job's error has its reason on a line of its own; here it follows the photo's name.
  Line(QStringLiteral("lumvale: ") +
       QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' '));
}

// The progress line is wiped before the totals. Their JSON is the last object on standard output,
// and the summary follows on standard error unless quiet.
void TTerminalReport::Ended(const TRunTotals& totals) {
  ClearLine();
  if (json_) {
    std::fprintf(out_, "%s\n", qPrintable(TotalsJson(totals)));
    std::fflush(out_);
  }
  if (!quiet_) Line(SummaryLine(totals));
}

}  // namespace lumvale
