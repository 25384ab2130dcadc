// SPDX-License-Identifier: GPL-3.0-or-later
#include "GnuGettext.h"

#include "BuiltInTexts.h"
#include "DialogService.h"
#include "ExecutablePath.h"
#include "GnuGettextErrors.h"
#include "PlatformTexts.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>
#include <mutex>

namespace lumvale {

namespace {

// The engine the free functions below reach through GnuGettext(); the TLocalization constructor
// sets it and its destructor clears it, so at most one exists at a time.
TGnuGettextInstance* gInstance = nullptr;

// The domains TranslateBuiltInText tries, in order. Readers take the lock shared; TLocalization
// replaces or clears the list under the exclusive lock.
QStringList gResourceStringDomains;
std::shared_mutex gResourceStringDomainsLock;

// Catalogue paths are built by plain concatenation, so every directory must end in "/": "locale"
// becomes "locale/", and "locale/" stays as it is.
QString WithSlash(const QString& directory) {
  return directory.endsWith(u'/') ? directory : directory + u'/';
}

// An unset variable gives an empty string, which the callers treat as "not given".
QString Env(const char* name) {
  return QString::fromLocal8Bit(qgetenv(name));
}

// The platform layer's texts are translated on the thread that created the engine only, as the
// built-in texts are: the engine's domains have no lock. Other threads keep the English text.
QString TranslateForPlatform(const char* text) {
  TGnuGettextInstance* engine = gInstance;
  if (!engine || std::this_thread::get_id() != engine->CreatorThread()) {
    return QString::fromUtf8(text);
  }
  return engine->Translate(QString::fromUtf8(text));
}

}  // namespace

// Catalogue msgids use bare LF line breaks, so "a\r\nb" is looked up as "a\nb".
std::string StripCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// Undoes StripCarriageReturns on the text that comes back: "a\nb" becomes "a\r\nb", while "a\r\nb"
// is left as it is because its LF already follows a CR. The extra 8 bytes of reserve only spare
// reallocations for a few breaks.
std::string ExpandLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// --- TDomain ---

TDomain::TDomain(TFileLocator& locator, QString name, QString directory, QString languageCode)
    : locator_(locator),
      name_(std::move(name)),
      directory_(WithSlash(directory)),
      languageCode_(std::move(languageCode)) {}

// A domain holds one use of a catalogue that the locator shares; releasing it lets the locator
// count the remaining users.
TDomain::~TDomain() {
  CloseCatalogue();
}

// Changing the folder drops the catalogue and also clears a remembered failure, so the next Lookup
// searches the new folder.
void TDomain::SetDirectory(const QString& directory) {
  directory_ = WithSlash(directory);
  CloseCatalogue();
}

// enabled_ is not reset here: a domain that a wrong charset turned off stays off for every later
// language.
void TDomain::SetLanguage(const QString& code) {
  CloseCatalogue();
  languageCode_ = code;
}

// Example: directory "/opt/app/locale/", code "pt_BR" and name "default" give
// "/opt/app/locale/pt_BR/LC_MESSAGES/default.mo".
QString TDomain::CataloguePath(const QString& code) const {
  return directory_ + code + QStringLiteral("/LC_MESSAGES/") + name_ + QStringLiteral(".mo");
}

// A catalogue counts as present when the locator holds it embedded in the executable or when a
// regular file exists at that path.
bool TDomain::Exists(const QString& path) const {
  return locator_.IsEmbedded(path) || QFileInfo(path).isFile();
}

void TDomain::OpenCatalogue() {
  QString path = CataloguePath(languageCode_);
  // Falls back to the language alone: "pt_BR" without a catalogue of its own tries "pt".
  if (!Exists(path)) path = CataloguePath(languageCode_.left(2));
  if (!Exists(path)) {
    // Remembered so that later lookups return the msgid without probing the disk again, until
    // CloseCatalogue clears the flag.
    openFailed_ = true;
    return;
  }
  try {
    catalogue_ = &locator_.AcquireCatalogue(path);
  } catch (const EGGIOError& e) {
    // A damaged catalogue must not keep the program from starting: it is reported once for
    // this language and the texts stay English.
    openFailed_ = true;
    Dialogs().MessageBox(e.Message() + QStringLiteral("\nLumvale goes on in English."),
                         QStringLiteral("Localization problem"), TMessageIcon::error, mbOK, mbOK);
    return;
  }
  // catalogue_ must be set before this check, because HeaderField reads the header through Lookup,
  // which would otherwise try to open the catalogue again. A catalogue without a header yields an
  // empty Content-Type and is rejected as well.
  if (!HeaderField(QStringLiteral("Content-Type")).toUpper().contains(u"CHARSET=UTF-8")) {
    CloseCatalogue();
    Dialogs().MessageBox(QStringLiteral("The translation for the language code ") + languageCode_ +
                             QStringLiteral(" (in ") + path +
                             QStringLiteral(") does not have charset=utf-8 in its Content-Type. "
                                            "Translations are turned off."),
                         QStringLiteral("Localization problem"), TMessageIcon::none, mbOK, mbOK);
    // Never set back to true, so from now on every Lookup of this domain returns the msgid
    // unchanged, whatever language is selected later.
    enabled_ = false;
  }
}

// Can be called with no catalogue open; it then only clears the failure flag, which makes the next
// Lookup search again.
void TDomain::CloseCatalogue() {
  if (catalogue_) locator_.ReleaseCatalogue(*catalogue_);
  catalogue_ = nullptr;
  openFailed_ = false;
}

std::string TDomain::Lookup(std::string_view msgid) {
  if (!enabled_) return std::string(msgid);
  // The catalogue is opened lazily: the first lookup after construction, SetLanguage or
  // SetDirectory does the search.
  if (!catalogue_ && !openFailed_) OpenCatalogue();
  if (!catalogue_) return std::string(msgid);
  // The bytes point into the mapped catalogue and are copied here, so the result stays valid after
  // the catalogue is released.
  return std::string(catalogue_->Lookup(msgid).bytes);
}

QString TDomain::HeaderField(const QString& field) {
  const QString key = field.toUpper() + QStringLiteral(": ");
  // The empty msgid maps to the catalogue's header, a block of "Field: value" lines.
  const QString header = QString::fromUtf8(Lookup({}));
  for (const QString& line : header.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    // The match ignores case and needs the ": " separator. For "Content-Type", the line
    // "content-type: text/plain; charset=UTF-8" matches and gives "text/plain; charset=UTF-8" once
    // spaces and control characters are trimmed from both ends.
    if (line.left(key.size()).toUpper() == key) {
      const QString value = line.mid(key.size());
      qsizetype from = 0, to = value.size();
      while (from < to && value[from].unicode() <= 0x20) ++from;
      while (to > from && value[to - 1].unicode() <= 0x20) --to;
      return value.mid(from, to - from);
    }
  }
  return {};
}

// Codes are collected from the folder and from the locator's embedded names. add drops a code
// already listed in another case, so "pt_br" from disk and "pt_BR" from the embedded names appear
// once.
void TDomain::ListLanguages(QStringList& list) const {
  list.clear();
  auto add = [&list](const QString& code) {
    if (!list.contains(code, Qt::CaseInsensitive)) list.append(code);
  };
  const QDir dir(directory_);
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    // Folder names are listed in lower case, and only when the catalogue file exists inside them.
    if (QFileInfo(CataloguePath(entry)).isFile()) add(entry.toLower());
  }
  // Embedded names are compared in upper case against the directory and the suffix, so the match
  // ignores case.
  const QString prefix = directory_.toUpper();
  const QString suffix =
      (QStringLiteral("/LC_MESSAGES/") + name_ + QStringLiteral(".mo")).toUpper();
  for (const QString& name : locator_.EmbeddedNames()) {
    // Backslashes in embedded names become "/" so that they compare with the directory's form.
    const QString full = (locator_.BaseDirectory() + QString(name).replace(u'\\', u'/')).toUpper();
    // The size test also rejects an empty code between prefix and suffix.
    if (full.size() <= prefix.size() + suffix.size() || !full.startsWith(prefix) ||
        !full.endsWith(suffix)) {
      continue;
    }
    const QString code = full.mid(prefix.size(), full.size() - prefix.size() - suffix.size());
    // Restores the usual case from the uppercased name: "PT_BR" becomes "pt_BR", and "DE" becomes
    // "de".
    add(code.left(3).toLower() + code.mid(3).toUpper());
  }
}

// --- TGnuGettextInstance ---

TGnuGettextInstance::TGnuGettextInstance(TFileLocator& locator, QString defaultDomainDirectory)
    : locator_(locator), defaultDomainDirectory_(std::move(defaultDomainDirectory)) {
  // This runs during base construction, so the WhenNewLanguage call inside it reaches only this
  // class's empty version. domains_ is still empty here, so only currentLanguage_ is set.
  SelectLanguage({});
  // Creates the "default" domain through FindDomain, with the language just chosen.
  BindDomainDirectory(QStringLiteral("default"), defaultDomainDirectory_);
  SetTextDomain(QStringLiteral("default"));
  // Components keep their names; collections the name they are published under.
  TP_GlobalIgnoreClassProperty(*this, &QObject::staticMetaObject, QStringLiteral("objectName"));
  TP_GlobalIgnoreClassProperty(*this, &TCollection::staticMetaObject, QStringLiteral("PropName"));
}

TGnuGettextInstance::~TGnuGettextInstance() = default;

QString TGnuGettextInstance::TranslateNarrow(const std::string& text) {
  return TranslateNarrowInDomain(textDomain_, text);
}

QString TGnuGettextInstance::Translate(const QString& text) {
  return TranslateInDomain(textDomain_, text);
}

QString TGnuGettextInstance::TranslateNarrowInDomain(const QString& domain,
                                                     const std::string& text) {
  return TranslateInDomain(domain, QString::fromUtf8(text));
}

QString TGnuGettextInstance::TranslateInDomain(const QString& domain, const QString& text) {
  TDomain& d = FindDomain(domain);
  // Carriage returns are dropped before the lookup, and CR LF is restored after it.
  const std::string msgid = StripCarriageReturns(text.toUtf8().toStdString());
  return QString::fromStdString(ExpandLineFeeds(d.Lookup(msgid)));
}

QString TGnuGettextInstance::TranslateInLanguage(const QString& languageCode, const QString& text) {
  // A newly created domain takes the folder of the current text domain, so a BindDomainDirectory
  // on that domain also applies here.
  const QString& directory = FindDomain(textDomain_).Directory();
  TDomain* domain = nullptr;
  for (auto& d : otherLanguages_) {
    if (d->Name().compare(textDomain_, Qt::CaseInsensitive) == 0 &&
        d->LanguageCode() == languageCode) {
      domain = d.get();
    }
  }
  // There is one extra domain per pair of text domain and language code; it is created on the
  // first request and kept for reuse.
  if (!domain) {
    otherLanguages_.push_back(
        std::make_unique<TDomain>(locator_, textDomain_, directory, languageCode));
    domain = otherLanguages_.back().get();
  } else if (domain->Directory() != directory) {
    domain->SetDirectory(directory);  // the domain was bound to a new folder since
  }
  const std::string msgid = StripCarriageReturns(text.toUtf8().toStdString());
  return QString::fromStdString(ExpandLineFeeds(domain->Lookup(msgid)));
}

void TGnuGettextInstance::SelectLanguage(const QString& requested) {
  QString code = requested;
  // Example: LANG "de_DE.UTF-8" gives "de_DE". With LANG unset, SystemLanguageCode decides, and
  // its "de_AT" or "C" passes through unchanged. An explicit code is never cut.
  if (code.isEmpty()) {
    code = Env("LANG");
    if (code.isEmpty()) code = SystemLanguageCode();
    const qsizetype dot = code.indexOf(u'.');
    if (dot >= 0) code.truncate(dot);
  }
  currentLanguage_ = code;
  // Each domain closes its catalogue and reopens it on its next lookup.
  for (auto& domain : domains_) domain->SetLanguage(code);
  // A failed search is remembered until the language changes, for the other languages too.
  for (auto& domain : otherLanguages_) domain->CloseCatalogue();
  // Subclasses are notified only after every domain has switched.
  WhenNewLanguage(code);
}

void TGnuGettextInstance::BindDomainDirectory(const QString& domain, const QString& directory) {
  // Creates the domain if it is not known yet.
  FindDomain(domain).SetDirectory(directory);
  WhenNewDomainDirectory(domain, directory);
}

void TGnuGettextInstance::SetTextDomain(const QString& domain) {
  // Only the name is stored; the domain itself is created on its first lookup through FindDomain.
  textDomain_ = domain;
  WhenNewDomain(domain);
}

// A linear search that ignores case: "Default" finds "default".
TDomain& TGnuGettextInstance::FindDomain(const QString& name) {
  for (auto& domain : domains_) {
    if (domain->Name().compare(name, Qt::CaseInsensitive) == 0) return *domain;
  }
  // A new domain starts in the default folder and the current language, whatever folder another
  // domain was bound to.
  domains_.push_back(
      std::make_unique<TDomain>(locator_, name, defaultDomainDirectory_, currentLanguage_));
  return *domains_.back();
}

void TGnuGettextInstance::ListLanguages(const QString& domain, QStringList& list) {
  FindDomain(domain).ListLanguages(list);
}

QString SystemLanguageCode() {
  // LANG is not read here, because SelectLanguage reads it first.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES"}) {
    QString value = Env(variable);
    // The encoding and the modifier are cut off: "sr_RS@latin" gives "sr_RS", and "de_AT.UTF-8"
    // gives "de_AT".
    const qsizetype cut = value.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) value.truncate(cut);
    if (value.isEmpty() || value == u"C" || value == u"POSIX") continue;
    const QStringList parts = value.split(u'_');
    QString language = parts.value(0);
    const QString country = parts.value(1);
    auto letters = [](const QString& s) {
      return s.size() == 2 && s[0].isLetter() && s[1].isLetter();
    };
    // Only a two-letter language passes; "deu" moves on to the next variable.
    if (!letters(language)) continue;
    if (language.toLower() == u"no") language = QStringLiteral("nb");
    // The country is kept only when it has two letters and no further "_" part follows: "pt_BR"
    // stays, while "en_US_X" gives "en".
    return letters(country) && parts.size() == 2 ? language + u'_' + country : language;
  }
  return QStringLiteral("C");
}

// --- the process-wide subsystem ---

namespace {

// The engine of the process: Qt's own texts follow its language. The base constructor's choice
// of the language reaches no override, so this one passes it on itself.
class TProcessEngine final : public TGnuGettextInstance {
 public:
  TProcessEngine(TFileLocator& locator, QString defaultDomainDirectory, THook& builtInTexts)
      : TGnuGettextInstance(locator, std::move(defaultDomainDirectory)),
        builtInTexts_(builtInTexts) {
    builtInTexts_.SelectLanguage(CurrentLanguage());
  }

 protected:
  // Every later SelectLanguage reaches the hook through this override.
  void WhenNewLanguage(const QString& code) override { builtInTexts_.SelectLanguage(code); }

 private:
  THook& builtInTexts_;
};

}  // namespace

// Delegates with the running executable and the offset of its embedded table.
TLocalization::TLocalization() : TLocalization(ExecutablePath(), EmbeddedTableOffset()) {}

TLocalization::TLocalization(const QString& executablePath, uint64_t tableOffset) {
  // Only one instance is allowed per process, because gInstance and the domain list are global.
  if (gInstance) throw EGnuGettext(QStringLiteral("The localization is set up already"));
  locator_ = std::make_unique<TFileLocator>(executablePath);
  // The embedded catalogues are listed before any domain can look for one.
  locator_->ScanEmbeddedFiles(tableOffset);
  {
    std::unique_lock guard(gResourceStringDomainsLock);
    // Replaces any earlier list with "default" alone.
    gResourceStringDomains = {QStringLiteral("default")};
  }
  // The hook outlives the engine, which tells it every new language.
  builtInTexts_ = std::make_unique<THook>();
  engine_ = std::make_unique<TProcessEngine>(
      *locator_, QFileInfo(executablePath).absolutePath() + QStringLiteral("/locale"),
      *builtInTexts_);
  // Published only once the engine is fully built.
  gInstance = engine_.get();
  // From here on, the platform layer's texts go through TranslateForPlatform.
  SetPlatformTextTranslator(&TranslateForPlatform);
  // The hook is enabled only when a Qt application object already exists.
  if (QCoreApplication::instance()) builtInTexts_->Enable();
}

TLocalization::~TLocalization() {
  // The translator is removed first, so the platform layer no longer calls into the engine that is
  // being destroyed.
  SetPlatformTextTranslator(nullptr);
  engine_.reset();
  gInstance = nullptr;
  {
    std::unique_lock guard(gResourceStringDomainsLock);
    gResourceStringDomains.clear();
  }
  // The hook is destroyed after the engine, which holds a reference to it.
  builtInTexts_.reset();
  // The locator goes last: destroying the engine destroys its domains, which release their
  // catalogues to the locator.
  locator_.reset();
}

TGnuGettextInstance& GnuGettext() {
  // Every free call below goes through this function and throws while no TLocalization exists.
  if (!gInstance) throw EGnuGettext(QStringLiteral("The localization is not set up"));
  return *gInstance;
}

QString Translate(const QString& text) {
  return GnuGettext().Translate(text);
}
QString Translate(const char* text) {
  return GnuGettext().Translate(QString::fromUtf8(text));
}
QString TranslateInLanguage(const QString& languageCode, const QString& text) {
  return GnuGettext().TranslateInLanguage(languageCode, text);
}
QString TranslateInLanguage(const QString& languageCode, const char* text) {
  return GnuGettext().TranslateInLanguage(languageCode, QString::fromUtf8(text));
}
void SelectLanguage(const QString& code) {
  GnuGettext().SelectLanguage(code);
}
QString CurrentLanguage() {
  return GnuGettext().CurrentLanguage();
}
void ListLanguages(const QString& domain, QStringList& list) {
  GnuGettext().ListLanguages(domain, list);
}

QStringList ResourceStringDomains() {
  std::shared_lock guard(gResourceStringDomainsLock);
  return gResourceStringDomains;
}

QString TranslateBuiltInText(const QString& text) {
  // An empty text is returned at once, because the empty msgid would give a catalogue's header.
  if (text.isEmpty() || !gInstance) return text;
  // The lock is held shared for the whole search, so the list cannot be replaced meanwhile.
  std::shared_lock guard(gResourceStringDomainsLock);
  for (const QString& domain : gResourceStringDomains) {
    const QString result = gInstance->TranslateInDomain(domain, text);
    // A text that comes back unchanged counts as untranslated, and the next domain is tried.
    if (result != text) return result;
  }
  return text;
}

}  // namespace lumvale
