// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shortcuts.h"

#include "Exception.h"
#include "PlatformTexts.h"
#include "TextMarker.h"
#include "Version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace lumvale {

namespace {

QString DataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ConfigHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Characters that make the Desktop Entry rules quote an argument.
bool NeedsQuotes(const QString& argument) {
  // An empty argument is quoted so that it is written as "" and survives as an argument; unquoted,
  // ParseExecLine would drop it along with the surrounding blanks.
  if (argument.isEmpty()) return true;
  for (QChar c : argument) {
    // Any one of these characters is enough to quote the whole argument.
    if (QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(c)) return true;
  }
  return false;
}

// A language code as a localized key of a desktop entry writes it: "pt_BR", "de".
QString DesktopLocale(const QString& code) {
  // The part before the first underscore is lowered and the rest raised, so "PT_br" becomes
  // "pt_BR" and "DE" becomes "de".
  const qsizetype cut = code.indexOf(u'_');
  return cut < 0 ? code.toLower() : code.left(cut).toLower() + code.mid(cut).toUpper();
}

}  // namespace

QString EscapeValue(const QString& value) {
  QString out;
  // Each character is looked at once, so the doubled backslashes are never escaped a second time;
  // ParseExecLine's first pass undoes exactly these four escapes.
  for (QChar c : value) {
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c == u'\t') {
      out += QStringLiteral("\\t");
    } else if (c == u'\r') {
      out += QStringLiteral("\\r");
    } else {
      out += c;
    }
  }
  return out;
}

QString ShortcutFolder(TShortcutLocation location, bool allUsers) {
  switch (location) {
    case TShortcutLocation::slDesktop: {
      if (allUsers) return {};
      const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      // A desktop folder that does not exist gives an empty path, and CreateShortcut then writes
      // nothing.
      return QFileInfo(desktop).isDir() ? desktop : QString();
    }
    case TShortcutLocation::slSendTo:
    case TShortcutLocation::slStartMenu:
    case TShortcutLocation::slPrograms:
      return allUsers ? QStringLiteral("/usr/share/applications")
                      : DataHome() + QStringLiteral("/applications");
    case TShortcutLocation::slStartup:
      return allUsers ? QStringLiteral("/etc/xdg/autostart")
                      : ConfigHome() + QStringLiteral("/autostart");
    case TShortcutLocation::slExplicitFolder:
      return {};
  }
  return {};
}

QString ShortcutFileName(const QString& linkName) {
  // Example: "a/b:Lumvale - web.small" has its last separator at the ':' and a dot after it, so it
  // becomes "Lumvale - web.desktop". A dot before the last separator, as in "x.y/name", is not
  // taken as an extension. Without any separator, separator is -1 and mid keeps the whole name.
  const qsizetype separator = std::max(linkName.lastIndexOf(u'/'), linkName.lastIndexOf(u':'));
  const qsizetype dot = linkName.lastIndexOf(u'.');
  const QString withExtension =
      (dot > separator ? linkName.left(dot) : linkName) + QStringLiteral(".desktop");
  return withExtension.mid(separator + 1);
}

QString QuoteExecArgument(const QString& argument) {
  QString out = argument;
  // Percent signs are doubled first so that a literal % is not read as a field code such as %F;
  // ParseExecLine turns %% back into %.
  out.replace(u'%', QStringLiteral("%%"));
  if (!NeedsQuotes(argument)) return out;
  QString quoted = QStringLiteral("\"");
  for (QChar c : out) {
    // Inside double quotes these four characters get a backslash, so a"b becomes "a\"b".
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return quoted + u'"';
}

QString ExecLine(const QString& target, const QStringList& arguments) {
  QStringList parts{QuoteExecArgument(target)};
  for (const QString& a : arguments) parts << QuoteExecArgument(a);
  // %F comes last, so the selected files follow the fixed arguments.
  parts << QStringLiteral("%F");
  // The file's escaping is applied after the quoting, so the backslash in \" is written to the
  // file as \\".
  return EscapeValue(parts.join(u' '));
}

QStringList ParseExecLine(const QString& value, const QStringList& files) {
  // The file's escaping first, then the quoting of the Exec key.
  QString line;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      const QChar e = value[++i];
      // An escape that is not s, n, t or r yields the escaped character itself, and a backslash at
      // the very end is kept as it is.
      line += e == u's' ? u' ' : e == u'n' ? u'\n' : e == u't' ? u'\t' : e == u'r' ? u'\r' : e;
    } else {
      line += value[i];
    }
  }
  QStringList args;
  QString current;
  bool inQuotes = false, started = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuotes) {
      if (c == u'\\' && i + 1 < line.size()) {
        current += line[++i];
      } else if (c == u'"') {
        inQuotes = false;
      } else {
        current += c;
      }
    } else if (c == u'"') {
      // started marks a quoted argument, so "" gives an empty argument, while repeated blanks
      // outside quotes give none.
      inQuotes = started = true;
    } else if (c == u' ') {
      if (started) args << current;
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) args << current;
  QStringList out;
  for (const QString& a : args) {
    // Field codes are recognized only as whole arguments; %F and %U stand for all files, while %f
    // and %u stand for the first file only and vanish when there are no files.
    if (a == u"%F" || a == u"%U") {
      out << files;
    } else if (a == u"%f" || a == u"%u") {
      if (!files.isEmpty()) out << files.first();
    } else {
      out << QString(a).replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
  }
  return out;
}

QString CreateShortcut(const QString& linkName, const QString& target, TShortcutLocation location,
                       const QString& folderOrSubfolder, const QString& workingDirectory,
                       const QStringList& arguments, const QString& description, bool allUsers,
                       const QMap<QString, QString>& translatedDescriptions) {
  const QString fileName = ShortcutFileName(linkName);
  const bool explicitFolder = location == TShortcutLocation::slExplicitFolder;
  const QString folder = explicitFolder ? folderOrSubfolder : ShortcutFolder(location, allUsers);
  if (folder.isEmpty()) return {};
  const QString directory =
      !explicitFolder && !folderOrSubfolder.isEmpty() ? folder + u'/' + folderOrSubfolder : folder;
  QDir().mkpath(directory);
  const QString path = directory + u'/' + fileName;
  // Without a working directory, the target's folder is used including its trailing slash; a
  // target with no slash gives an empty Path.
  const QString workDir =
      !workingDirectory.isEmpty() ? workingDirectory : target.left(target.lastIndexOf(u'/') + 1);

  QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
  // The visible name is the file name without ".desktop": "Lumvale - web.desktop" gives "Lumvale -
  // web".
  entry += QStringLiteral("Name=") + EscapeValue(QFileInfo(fileName).completeBaseName()) + u'\n';
  entry += QStringLiteral("Comment=") + EscapeValue(description) + u'\n';
  for (auto it = translatedDescriptions.begin(); it != translatedDescriptions.end(); ++it) {
    entry += QStringLiteral("Comment[") + DesktopLocale(it.key()) + QStringLiteral("]=") +
             EscapeValue(it.value()) + u'\n';
  }
  entry += QStringLiteral("Icon=lumvale\n");
  entry += QStringLiteral("Exec=") + ExecLine(target, arguments) + u'\n';
  entry += QStringLiteral("Path=") + EscapeValue(workDir) + u'\n';
  entry += QStringLiteral("Terminal=false\nMimeType=image/jpeg;image/heic;image/heif;image/avif;\n");
  // A "Send to" entry is offered by file managers but kept out of the application menus.
  if (location == TShortcutLocation::slSendTo) entry += QStringLiteral("NoDisplay=true\n");

  QSaveFile file(path);
  // No direct write into the target when no temporary file can be made, so the old launcher is
  // either replaced whole or left untouched.
  file.setDirectWriteFallback(false);
  // The commit renames the temporary file into place, and a failure at any of the three steps
  // throws.
  if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
    throw EFileError(
        TranslatePlatformText(N_("Cannot write file \"%1\". %2")).arg(path, file.errorString()));
  }
  if (location == TShortcutLocation::slDesktop) {
    // Desktops start only launchers that are executable (and, in GNOME, marked trusted).
    QFile::setPermissions(
        path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
      // GNOME's mark, and Xfce's: the checksum of the launcher as it was trusted.
      const QByteArray sum =
          QCryptographicHash::hash(entry.toUtf8(), QCryptographicHash::Sha256).toHex();
      for (const QStringList& mark :
           {QStringList{QStringLiteral("metadata::trusted"), QStringLiteral("true")},
            QStringList{QStringLiteral("metadata::xfce-exe-checksum"), QString::fromLatin1(sum)}}) {
        QProcess gio;
        gio.start(QStringLiteral("gio"), QStringList{QStringLiteral("set"), path} + mark);
        // Without a desktop session it may not answer.
        if (!gio.waitForFinished(3000)) gio.kill();
      }
    }
  }
  return path;
}

QString WebSiteRoot() {
  return QStringLiteral("https://lumvale.example/");
}

QString WebPageAddress(const QString& languageCode, const QString& page) {
  // Only the first two letters count, lowered: "DE_at" gives "de", while "pt_BR" and an empty code
  // give "en".
  const QString language =
      languageCode.left(2).toLower() == u"de" ? QStringLiteral("de") : QStringLiteral("en");
  return WebSiteRoot() + language + u'/' + page + QStringLiteral("/?version=") +
         QString::number(kVersionNumber);
}

}  // namespace lumvale
