// SPDX-License-Identifier: GPL-3.0-or-later
#include "Catalogues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace lumvale::test {

namespace {

// Wraps s in double quotes and escapes newline, carriage return, tab, quote and backslash so the
// text stays one po string literal; every other byte, non-ASCII UTF-8 included, is copied
// unchanged, so a\nb becomes the quoted four characters a, backslash, n, b.
std::string PoQuote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// Stores v little-endian in the four bytes starting at at; operator[] does not grow the array, so
// bytes must already reach at + 4.
void PutWord(QByteArray& bytes, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
}

// Reads four bytes little-endian by starting at the highest byte and shifting left by 8 for each
// lower one; bytes 01 02 03 04 give 0x04030201.
uint32_t GetWord(const QByteArray& bytes, int at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + i]);
  return v;
}

}  // namespace

// Missing parent folders are created first; a failed open and a short write both throw.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QByteArray CompileCatalogue(const Messages& messages, const std::string& header) {
  // The entry with the empty msgid carries the header, which msgfmt stores as the translation of
  // the empty string.
  std::string po = "msgid \"\"\nmsgstr " + PoQuote(header) + "\n\n";
  for (const auto& [id, str] : messages)
    po += "msgid " + PoQuote(id) + "\nmsgstr " + PoQuote(str) + "\n\n";
  // The temporary folder and its po and mo files are deleted when dir leaves scope, after the mo
  // bytes have been read.
  QTemporaryDir dir;
  WriteBytes(dir.filePath("c.po"), QByteArray::fromStdString(po));
  QProcess msgfmt;
  msgfmt.start("msgfmt", {"-o", dir.filePath("c.mo"), dir.filePath("c.po")});
  // waitForFinished uses its default timeout; a timeout, a msgfmt that cannot start or a nonzero
  // exit code all throw with msgfmt's error output.
  if (!msgfmt.waitForFinished() || msgfmt.exitCode() != 0) {
    throw std::runtime_error("msgfmt failed: " + msgfmt.readAllStandardError().toStdString());
  }
  QFile f(dir.filePath("c.mo"));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Only a strictly larger file replaces best, so on equal sizes the one met first in loop order
// stays; best stays empty when no candidate exists.
QString LargestSystemCatalogue() {
  QString best;
  qint64 bestSize = 0;
  for (const char* name : {"coreutils.mo", "gettext-tools.mo", "libc.mo", "apt.mo", "bash.mo"}) {
    for (const char* language : {"de", "fr", "it", "es"}) {
      const QFileInfo info(
          QStringLiteral("/usr/share/locale/%1/LC_MESSAGES/%2").arg(language, name));
      if (info.isFile() && info.size() > bestSize) {
        bestSize = info.size();
        best = info.filePath();
      }
    }
  }
  return best;
}

QByteArray BuildCatalogue(const Messages& messages) {
  const auto n = int(messages.size());
  // A 28-byte header, then the msgid table at o and the msgstr table at t, each holding n pairs of
  // length and offset (8 bytes per pair); string data follows both tables. For n = 2: o = 28, t =
  // 44, strings from 60.
  const int o = 28, t = o + 8 * n, strings = t + 8 * n;
  // The zero fill leaves the words at 4, 20 and 24 at zero, so the catalogue has a hash size of 0.
  QByteArray bytes(strings, '\0');
  PutWord(bytes, 0, 0x950412de);
  PutWord(bytes, 8, uint32_t(n));
  PutWord(bytes, 12, uint32_t(o));
  PutWord(bytes, 16, uint32_t(t));
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 2; ++k) {
      const std::string& s = k == 0 ? messages[size_t(i)].first : messages[size_t(i)].second;
      PutWord(bytes, (k == 0 ? o : t) + 8 * i, uint32_t(s.size()));
      // The offset is the array size before the append, so it points exactly where the string
      // lands; the length excludes the NUL added after it, and each message's msgid and msgstr sit
      // next to each other in the data.
      PutWord(bytes, (k == 0 ? o : t) + 8 * i + 4, uint32_t(bytes.size()));
      bytes.append(s.data(), qsizetype(s.size()));
      bytes.append('\0');
    }
  }
  return bytes;
}

// swap always reads from the untouched le and writes into be, so each word is reversed from its
// original bytes.
QByteArray BigEndianTwin(const QByteArray& le) {
  QByteArray be = le;
  auto swap = [&](int at) {
    for (int i = 0; i < 4; ++i) be[at + i] = le[at + 3 - i];
  };
  // Counts and offsets are read from the little-endian original, before any word of be is
  // reversed.
  const uint32_t n = GetWord(le, 8), o = GetWord(le, 12), t = GetWord(le, 16);
  const uint32_t hashSize = GetWord(le, 20), hash = GetWord(le, 24);
  for (int at = 0; at < 28; at += 4) swap(at);
  // Each table entry is two words (length and offset), so 2 * n words from o and from t cover both
  // tables.
  for (uint32_t i = 0; i < 2 * n; ++i) {
    swap(int(o + 4 * i));
    swap(int(t + 4 * i));
  }
  // With a hash size of 0, as BuildCatalogue writes, this loop does nothing.
  for (uint32_t i = 0; i < hashSize; ++i) swap(int(hash + 4 * i));
  return be;
}

namespace {

// Reads a run of po string literals ("..." "...") starting at pos.
std::string ReadPoString(const QStringList& lines, int& pos, const QString& keyword) {
  // The keyword is stripped from the first line; each literal then loses its first and last
  // character (the quotes) and has its backslash escapes decoded. Following lines that start with
  // a quote are joined, and pos is left on the last line read.
  std::string out;
  QString line = lines[pos].mid(keyword.size()).trimmed();
  for (;;) {
    const QByteArray lit = line.toUtf8();
    // Starting at 1 and stopping before the last byte skips the opening and closing quotes.
    for (int i = 1; i + 1 < lit.size(); ++i) {
      if (lit[i] != '\\') {
        out += lit[i];
        continue;
      }
      const char e = lit[++i];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'a':
          out += '\a';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'v':
          out += '\v';
          break;
        default:
          // Escapes not listed, such as \" and \\, keep the character after the backslash.
          out += e;
      }
    }
    if (pos + 1 < lines.size() && lines[pos + 1].startsWith(u'"')) {
      line = lines[++pos];
    } else {
      return out;
    }
  }
}

}  // namespace

Messages Unformat(const QString& moPath) {
  QProcess p;
  p.start("msgunfmt", {"--no-wrap", moPath});
  // The wait is limited to 60 seconds; a timeout or a nonzero exit code throws.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) throw std::runtime_error("msgunfmt failed");
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
  Messages out;
  bool context = false, plural = false;
  std::string id;
  // context and plural are set by msgctxt or msgid_plural and cleared by the msgstr that ends the
  // entry, so only plain entries are kept. No entry is filtered by its msgid, so an empty one is
  // kept too.
  for (int i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.startsWith("msgctxt ")) context = true;
    if (l.startsWith("msgid_plural ")) plural = true;
    // ReadPoString moves i onto the last continuation line, so the loop's ++i resumes after the
    // whole string.
    if (l.startsWith("msgid ")) id = ReadPoString(lines, i, "msgid ");
    if (l.startsWith("msgstr ")) {
      const std::string str = ReadPoString(lines, i, "msgstr ");
      if (!context && !plural) out.emplace_back(id, str);
      context = plural = false;
    }
    // "msgstr[" does not match "msgstr " with its blank, so plural forms never reach emplace_back;
    // this line only clears the flags for the next entry.
    if (l.startsWith("msgstr[")) context = plural = false;
  }
  return out;
}

}  // namespace lumvale::test
