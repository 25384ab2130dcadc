// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMnemonics.h"

#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace lumvale {

namespace {

// Kept on each object whose caption got a mnemonic: the text written, and the caption it was
// made from. A text that differs from the one written was set by someone else since.
const char* const kShownText = "lumvaleMnemonicShown";
const char* const kPlainText = "lumvaleMnemonicCaption";
const char* const kWatchedMenu = "lumvaleMnemonicMenu";
const QString kKeeperName = QStringLiteral("MnemonicKeeper");

// Buttons and actions both carry their caption in the property "text".
QString Caption(const QObject* owner) {
  const QString now = owner->property("text").toString();
  const QVariant shown = owner->property(kShownText);
  return shown.isValid() && shown.toString() == now ? owner->property(kPlainText).toString() : now;
}

bool Changed(const QObject* owner) {
  const QVariant shown = owner->property(kShownText);
  return !shown.isValid() || shown.toString() != owner->property("text").toString();
}

// A group's captions with their letters: a function of the captions alone, so that a caption
// the program changes back ("Cancel" to "Run") brings every letter back as it was.
void Give(const std::vector<QObject*>& owners) {
  QStringList captions;
  for (const QObject* owner : owners) captions << Caption(owner);
  const QStringList shown = WithMnemonics(captions);
  for (size_t i = 0; i < owners.size(); ++i) {
    QObject* owner = owners[i];
    owner->setProperty(kPlainText, captions[qsizetype(i)]);
    owner->setProperty(kShownText, shown[qsizetype(i)]);
    if (owner->property("text").toString() != shown[qsizetype(i)]) {
      owner->setProperty("text", shown[qsizetype(i)]);
    }
  }
}

QMenuBar* MenuBarOf(QWidget* window) {
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() == window) return bar;
  }
  return nullptr;
}

// What shares the window's letters, in the order they choose: the menu bar's titles, the
// window's main action (its default button), the other push buttons, the check boxes and radio
// buttons, other buttons. Where a window has more captions than letters, those left without are
// the last, which Tab still reaches.
std::vector<QObject*> WindowCaptions(QWidget* window) {
  std::vector<QObject*> owners;
  if (QMenuBar* bar = MenuBarOf(window)) {
    for (QAction* title : bar->actions()) {
      if (!title->isSeparator() && !title->text().isEmpty()) owners.push_back(title);
    }
  }
  const std::ptrdiff_t titles = std::ssize(owners);
  std::vector<QObject*> choices, others;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // A dialog owned by the window is a window of its own.
    if (button->window() != window || button->text().isEmpty()) continue;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
      owners.insert(push->isDefault() ? owners.begin() + titles : owners.end(), button);
    } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
      choices.push_back(button);
    } else {
      others.push_back(button);
    }
  }
  owners.insert(owners.end(), choices.begin(), choices.end());
  owners.insert(owners.end(), others.begin(), others.end());
  return owners;
}

std::vector<QObject*> MenuCaptions(QMenu* menu) {
  std::vector<QObject*> owners;
  for (QAction* item : menu->actions()) {
    if (!item->isSeparator() && !item->text().isEmpty()) owners.push_back(item);
  }
  return owners;
}

// The window's menus: those of its menu bar, those it owns (context menus), and their submenus.
std::vector<QMenu*> MenusOf(QWidget* window) {
  std::vector<QMenu*> menus;
  const auto add = [&menus](QMenu* menu) {
    if (menu && std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
  };
  if (QMenuBar* bar = MenuBarOf(window)) {
    for (QAction* title : bar->actions()) add(title->menu());
  }
  for (QMenu* menu : window->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) add(menu);
  for (size_t i = 0; i < menus.size(); ++i) {
    for (QAction* item : menus[i]->actions()) add(item->menu());
  }
  return menus;
}

class TMnemonicKeeper final : public QObject {
 public:
  explicit TMnemonicKeeper(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kKeeperName);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    // Before the window is drawn: a caption changed since the last time is drawn with its
    // letter at once. Comparing the captions costs far less than the drawing.
    const bool shown = event->type() == QEvent::Show;
    if (shown || (event->type() == QEvent::UpdateRequest && AnyChanged())) {
      GiveMnemonics(window_);
      WatchMenus();
    }
    return false;
  }

 private:
  bool AnyChanged() const {
    for (const QObject* owner : WindowCaptions(window_)) {
      if (Changed(owner)) return true;
    }
    return false;
  }

  // A menu's items change while it is closed (the profiles, a language switch); they get their
  // letters when it opens.
  void WatchMenus() {
    for (QMenu* menu : MenusOf(window_)) {
      if (menu->property(kWatchedMenu).toBool()) continue;
      menu->setProperty(kWatchedMenu, true);
      connect(menu, &QMenu::aboutToShow, this, [menu] { Give(MenuCaptions(menu)); });
    }
  }

  QWidget* window_;
};

}  // namespace

void GiveMnemonics(QWidget* window) {
  Give(WindowCaptions(window));
  for (QMenu* menu : MenusOf(window)) Give(MenuCaptions(menu));
}

void KeepMnemonics(QWidget* window) {
  if (!window->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly)) {
    new TMnemonicKeeper(window);
  }
}

}  // namespace lumvale
