// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogService.h"

#include <cstdio>

namespace lumvale {

namespace {

// Until a window system is set up (and in tools without one), questions are written to the
// standard error stream and answered with their default button.
class ConsoleDialogService final : public TDialogService {
 public:
  // Ignores the icon and the buttons: one line "caption: text" goes to standard error and the
  // default is answered at once, so a question never waits for input.
  TMessageButton MessageBox(const QString& text, const QString& caption, TMessageIcon, unsigned,
                            TMessageButton defaultButton) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return defaultButton;
  }
};

// A function-local static, so a console service is in place at the first call, whatever the order
// of static initialisation. SetDialogService swaps what it holds.
std::unique_ptr<TDialogService>& Current() {
  static std::unique_ptr<TDialogService> service = std::make_unique<ConsoleDialogService>();
  return service;
}

}  // namespace

// The base versions act as if the user cancelled: no files, no folder, no text.
QStringList TDialogService::OpenFiles(const QString&, const QString&, const QString&) {
  return {};
}

void TDialogService::ShowList(const QString&, const QString& text, const QStringList& lines) {
  std::fprintf(stderr, "%s\n", qPrintable(text));
  for (const QString& line : lines) std::fprintf(stderr, "%s\n", qPrintable(line));
}

QString TDialogService::BrowseForFolder(const QString&, const QString&) {
  return {};
}

// Returns false and leaves text as it was.
bool TDialogService::InputBox(const QString&, const QString&, QString&) {
  return false;
}

// Shows nothing and returns 0, which equals QDialog::Rejected.
int TDialogService::Execute(QDialog&) {
  return 0;
}

void TDialogService::OpenUrl(const QString&) {}

// Never null: SetDialogService always installs a service.
TDialogService& Dialogs() {
  return *Current();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service) {
  // The old service is moved out first so it can be returned. A null argument gets a fresh console
  // service, so Current never holds null.
  std::unique_ptr<TDialogService> previous = std::move(Current());
  Current() = service ? std::move(service) : std::make_unique<ConsoleDialogService>();
  return previous;
}

}  // namespace lumvale
