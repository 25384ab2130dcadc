// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTranslation.h"

#include "DialogService.h"
#include "GnuGettext.h"
#include "Strings.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQueue>
#include <QRegularExpression>

#include <vector>

namespace lumvale {

namespace {

// Every marker carries this object name, so FindMarker can find it among a window's direct
// children.
const QString kMarkerName = QStringLiteral("GNUgettextMarker");

// An object with a marker was translated as a window of its own, so the traversal leaves it and
// its subtree to that window's record.
bool OwnsMarker(const QObject* object) {
  return FindMarker(object) != nullptr;
}

enum class PropertyKind { other, narrow, wide, object };

// QString properties are handled as text and QByteArray ones as UTF-8, and QObject pointers are
// followed; every other type is skipped.
PropertyKind KindOf(const QMetaProperty& p) {
  const QMetaType type = p.metaType();
  if (type.id() == QMetaType::QString) return PropertyKind::wide;
  if (type.id() == QMetaType::QByteArray) return PropertyKind::narrow;
  if (type.flags() & QMetaType::PointerToQObject) return PropertyKind::object;
  return PropertyKind::other;
}

QString ComponentError(const QObject* object, const char* property, const QString& reason) {
  return QStringLiteral("Property cannot be translated.\r\nAdd TP_GlobalIgnoreClassProperty(") +
         QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(",'") +
         QString::fromLatin1(property) + QStringLiteral("') to your source code or use\r\n") +
         QStringLiteral("TP_Ignore (self,'.") + QString::fromLatin1(property) +
         QStringLiteral("') to prevent this message.\r\nReason: ") + reason;
}

// A text found in the tree, as it was before anything in the tree was translated.
struct TFoundText {
  // A guarded pointer, so an object destroyed before the write pass is skipped instead of touched.
  QPointer<QObject> object;
  // Left default for a string list, whose text comes from list instead.
  QMetaProperty property;  // unless a string list
  TStrings* list = nullptr;
  QString text;
};

void TranslateFoundProperty(TGnuGettextInstance& engine, const TFoundText& found,
                            const QString& domain) {
  QObject* object = found.object.data();
  if (!object) return;
  const QMetaProperty& p = found.property;
  try {
    // The untranslated text is recorded before the lookup, so a later Replay starts from the
    // English text and not from this language's text.
    if (engine.activeRecord) engine.activeRecord->Remember(object, p.name(), found.text);
    const QString translated = engine.TranslateInDomain(domain, found.text);
    // The property is written only when the translation differs from its current value, which
    // spares setters that have nothing to change.
    if (translated != p.read(object).toString()) {
      p.write(object, KindOf(p) == PropertyKind::narrow ? QVariant(translated.toUtf8())
                                                        : QVariant(translated));
    }
  } catch (const Exception& e) {
    // Any Exception from the record, the lookup or the property is reported with the class and the
    // property name.
    throw EGGComponentError(ComponentError(object, p.name(), e.Message()));
  }
}

QSet<QString> SkipSet(const TGnuGettextInstance& engine, const QObject* object) {
  QSet<QString> skip;
  // The names of every rule whose class the object inherits are united. They are stored in upper
  // case.
  for (const TClassMode& rule : engine.classRules) {
    if (object->metaObject()->inherits(rule.targetClass)) skip.unite(rule.ignoredProperties);
  }
  return skip;
}

}  // namespace

TGnuGettextComponentMarker::TGnuGettextComponentMarker() {
  setObjectName(kMarkerName);
}

TGnuGettextComponentMarker* FindMarker(const QObject* window) {
  return window->findChild<TGnuGettextComponentMarker*>(kMarkerName, Qt::FindDirectChildrenOnly);
}

// Each item keeps the property by name, and Replay looks it up again at that time.
void TTP_Retranslator::Remember(QObject* object, const QByteArray& propertyName,
                                const QString& untranslated) {
  items_.push_back({object, propertyName, untranslated});
}

// Replays from the recorded English texts, so switching languages several times never translates a
// translation.
void TTP_Retranslator::Replay() {
  for (const Item& item : items_) {
    QObject* object = item.object.data();
    if (!object) continue;
    // An object that has since gained its own marker is handed to that marker's record instead.
    if (TGnuGettextComponentMarker* other = FindMarker(object)) {
      if (other->retranslator.get() != this) {
        other->retranslator->Replay();
        continue;
      }
    }
    // A string list is rebuilt from its recorded text and translated line by line, inside a
    // BeginUpdate and EndUpdate bracket.
    if (auto* list = qobject_cast<TStrings*>(object)) {
      TStrings lines;
      lines.SetText(item.untranslatedText);
      TranslateStringList(engine_, lines, textDomain);
      list->BeginUpdate();
      list->SetText(lines.Text());
      list->EndUpdate();
      continue;
    }
    const QString translated = engine_.TranslateInDomain(textDomain, item.untranslatedText);
    const int index = object->metaObject()->indexOfProperty(item.propertyName.constData());
    // A property that the object no longer has is skipped.
    if (index < 0) continue;
    const QMetaProperty p = object->metaObject()->property(index);
    p.write(object, KindOf(p) == PropertyKind::narrow ? QVariant(translated.toUtf8())
                                                      : QVariant(translated));
  }
}

void TranslateObjectTree(TGnuGettextInstance& engine, QObject* root, const QString& requested) {
  // An empty domain means the engine's current text domain. The record keeps the domain so that
  // Replay looks up in the same one.
  const QString domain = requested.isEmpty() ? engine.TextDomain() : requested;
  if (engine.activeRecord) engine.activeRecord->textDomain = domain;
  QQueue<QObject*> todo;
  QSet<const QObject*> done;
  todo.enqueue(root);
  // Clears the active record on every way out, exceptions included, so no later translation writes
  // into this record.
  struct EndRecord {
    TGnuGettextInstance& engine;
    ~EndRecord() { engine.activeRecord = nullptr; }
  } endRecord{engine};
  // Every text is read before any is written: writing one can change another (a menu's title
  // is also the text of the item that opens it), which must be remembered untranslated.
  std::vector<TFoundText> found;
  while (!todo.isEmpty()) {
    QObject* object = todo.dequeue();
    // done keeps an object reached twice, through a child link and through a property for
    // instance, from being read twice or looping.
    if (!object || done.contains(object)) continue;
    done.insert(object);
    const QSet<QString> skip = SkipSet(engine, object);
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      if (!p.isReadable() || KindOf(p) == PropertyKind::other) continue;
      // Ignore rules hold uppercase names, so the property name is uppercased before comparing.
      if (skip.contains(QString::fromLatin1(p.name()).toUpper())) continue;
      try {
        const QVariant value = p.read(object);
        if (KindOf(p) == PropertyKind::object) {
          QObject* target = value.value<QObject*>();
          if (target && !OwnsMarker(target)) todo.enqueue(target);
          continue;
        }
        const QString text = KindOf(p) == PropertyKind::narrow
                                 ? QString::fromUtf8(value.toByteArray())
                                 : value.toString();
        // Empty texts are left alone because the empty msgid would return the catalogue header;
        // read-only texts cannot be written back.
        if (!text.isEmpty() && p.isWritable()) found.push_back({object, p, nullptr, text});
      } catch (const Exception& e) {
        throw EGGComponentError(ComponentError(object, p.name(), e.Message()));
      }
    }
    if (auto* list = qobject_cast<TStrings*>(object)) {
      // A string list is recorded once as its whole text, in addition to any of its properties.
      found.push_back({object, {}, list, list->Text()});
    }
    if (auto* collection = qobject_cast<TCollection*>(object)) {
      // Collection items are queued explicitly, apart from the object's children.
      for (QObject* item : collection->Items()) todo.enqueue(item);
    }
    for (QObject* child : object->children()) {
      if (!OwnsMarker(child)) todo.enqueue(child);
    }
  }
  for (const TFoundText& text : found) {
    if (!text.list) {
      TranslateFoundProperty(engine, text, domain);
    } else if (text.object) {
      // An empty list text is not recorded.
      if (!text.text.isEmpty() && engine.activeRecord) {
        engine.activeRecord->Remember(text.list, "Text", text.text);
      }
      TranslateStringList(engine, *text.list, domain);
    }
  }
}

void TranslateStringList(TGnuGettextInstance& engine, TStrings& list, const QString& domain) {
  // An empty list is left untouched, without an update bracket.
  if (list.Count() == 0) return;
  list.BeginUpdate();
  TStrings copy;
  // Working on a copy keeps the object attached to each line, which is passed on together with the
  // translated line.
  copy.Assign(list);
  TStrings translated;
  for (int i = 0; i < copy.Count(); ++i) {
    const QString line = copy.Line(i);
    // Empty lines pass through unchanged, since looking up the empty msgid would give the
    // catalogue header.
    translated.Add(
        line.isEmpty() ? line : engine.TranslateNarrowInDomain(domain, line.toUtf8().toStdString()),
        copy.Object(i));
  }
  list.Assign(translated);
  list.EndUpdate();
}

void TP_GlobalIgnoreClassProperty(TGnuGettextInstance& engine, const QMetaObject* targetClass,
                                  const QString& propertyName) {
  // Stored in upper case so that the comparison in SkipSet ignores case.
  const QString name = propertyName.toUpper();
  auto& rules = engine.classRules;
  // Rules stay ordered most derived first: a new class goes in front of the first rule for one of
  // its base classes. Example: with a rule for QObject present, a rule for TCollection is inserted
  // before it. A second name for the same class joins that class's existing rule.
  for (auto it = rules.begin(); it != rules.end(); ++it) {
    if (it->targetClass == targetClass) {
      it->ignoredProperties.insert(name);
      return;
    }
    if (targetClass->inherits(it->targetClass)) {
      rules.insert(it, TClassMode{targetClass, {name}});
      return;
    }
  }
  rules.push_back(TClassMode{targetClass, {name}});
}

void TranslateComponent(QObject* window, const QString& domain) {
  TGnuGettextInstance& engine = GnuGettext();
  TGnuGettextComponentMarker* marker = FindMarker(window);
  if (!marker) {
    // The marker is attached only after the traversal, so it is not among the window's children
    // while they are read. If the traversal throws, the unique_ptr deletes it.
    auto fresh = std::make_unique<TGnuGettextComponentMarker>();
    fresh->retranslator = std::make_unique<TTP_Retranslator>(engine);
    engine.activeRecord = fresh->retranslator.get();
    TranslateObjectTree(engine, window, domain);
    marker = fresh.release();
    marker->setParent(window);
  } else if (marker->lastLanguage != engine.CurrentLanguage()) {
    Dialogs().MessageBox(
        QStringLiteral("This application tried to switch the language, but in an incorrect way. "
                       "The programmer needs to replace a call to TranslateComponent with a call "
                       "to RetranslateComponent(). The programmer should see the changelog of "
                       "gnugettext for more information."),
        QStringLiteral("Error"), TMessageIcon::none, mbOK, mbOK);
  }
  // Updated even after the message, so the message appears once per language change.
  marker->lastLanguage = engine.CurrentLanguage();
}

void RetranslateComponent(QObject* window) {
  TGnuGettextComponentMarker* marker = FindMarker(window);
  if (!marker) {
    throw EGGProgrammingError(
        QStringLiteral("Retranslate was called on an object that has not been translated before. "
                       "Please use TranslateComponent() before RetranslateComponent()."));
  }
  const QString current = GnuGettext().CurrentLanguage();
  // Replay runs only when the language has changed since the window was last translated.
  if (marker->lastLanguage != current) marker->retranslator->Replay();
  marker->lastLanguage = current;
}

}  // namespace lumvale
