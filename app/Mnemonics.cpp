// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mnemonics.h"

#include <map>
#include <set>
#include <vector>

namespace lumvale {

namespace {

struct TCandidate {
  char16_t key;
  qsizetype position;  // in the caption as given
};

// The characters a caption may mark, each key once: the first letters of its words in their
// order, then its other letters in theirs, then its digits ("100 %").
std::vector<TCandidate> Candidates(const QString& caption, const std::set<char16_t>& taken) {
  std::vector<TCandidate> candidates;
  std::set<char16_t> seen;
  enum { wordStarts, letters, digits };
  for (int pass : {wordStarts, letters, digits}) {
    for (qsizetype i = 0; i < caption.size(); ++i) {
      const QChar c = caption[i];
      const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
      const bool wanted =
          pass == digits ? c.isDigit() : c.isLetter() && wordStart == (pass == wordStarts);
      if (!wanted) continue;
      const char16_t key = MnemonicKey(c);
      if (taken.count(key) || !seen.insert(key).second) continue;
      candidates.push_back({key, i});
    }
  }
  return candidates;
}

// Letters handed out in two steps. First each caption in the list's order gets a letter, a free
// one or one freed by moving earlier captions to other letters of theirs (Kuhn's augmenting
// paths): as many captions get one as the letters allow, the earlier ones first. Then each of
// those captions in order settles on the first letter of its own preference that still leaves
// every later one of them a letter: where two captions want the same letter, the earlier one
// has it.
class TAssignment {
 public:
  explicit TAssignment(const std::vector<std::vector<TCandidate>>& candidates)
      : candidates_(candidates),
        choice_(candidates.size(), -1),
        settled_(candidates.size(), false) {}

  void Hand() {
    for (size_t caption = 0; caption < candidates_.size(); ++caption) {
      std::set<char16_t> visited;
      Augment(caption, visited);
    }
    for (size_t caption = 0; caption < candidates_.size(); ++caption) {
      if (choice_[caption] >= 0) Settle(caption);
    }
  }

  // The index into the caption's candidates, or -1.
  int Choice(size_t caption) const { return choice_[caption]; }

 private:
  char16_t Key(size_t caption, int candidate) const {
    return candidates_[caption][size_t(candidate)].key;
  }
  void Take(size_t caption, int candidate) {
    choice_[caption] = candidate;
    owner_[Key(caption, candidate)] = caption;
  }
  void Release(size_t caption) {
    owner_.erase(Key(caption, choice_[caption]));
    choice_[caption] = -1;
  }

  // A letter for the caption, free or given up by its owner for another; visited holds the
  // letters that must not move (settled captions' among them).
  bool Augment(size_t caption, std::set<char16_t>& visited) {
    const int count = int(candidates_[caption].size());
    for (int j = 0; j < count; ++j) {
      if (!owner_.count(Key(caption, j))) {
        Take(caption, j);
        return true;
      }
    }
    for (int j = 0; j < count; ++j) {
      if (!visited.insert(Key(caption, j)).second) continue;
      if (Augment(owner_.at(Key(caption, j)), visited)) {
        Take(caption, j);
        return true;
      }
    }
    return false;
  }

  // The caption's first choice whose owner, if any, can move to another letter without a
  // settled caption moving; its present letter at the latest.
  void Settle(size_t caption) {
    for (int j = 0;; ++j) {
      const char16_t key = Key(caption, j);
      const auto owned = owner_.find(key);
      if (owned != owner_.end() && settled_[owned->second] && owned->second != caption) continue;
      if (owned == owner_.end() || owned->second == caption) {
        Release(caption);
        Take(caption, j);
        break;
      }
      const size_t other = owned->second;
      const int mine = choice_[caption], theirs = choice_[other];
      Release(caption);
      Release(other);
      Take(caption, j);
      std::set<char16_t> visited{key};
      for (size_t s = 0; s < settled_.size(); ++s) {
        if (settled_[s]) visited.insert(Key(s, choice_[s]));
      }
      if (Augment(other, visited)) break;
      Release(caption);
      Take(other, theirs);
      Take(caption, mine);
    }
    settled_[caption] = true;
  }

  const std::vector<std::vector<TCandidate>>& candidates_;
  std::vector<int> choice_;
  std::vector<bool> settled_;
  std::map<char16_t, size_t> owner_;
};

}  // namespace

char16_t MnemonicKey(QChar letter) {
  return letter.toUpper().unicode();
}

QStringList WithMnemonics(const QStringList& captions, const QString& taken) {
  std::set<char16_t> takenKeys;
  for (const QChar c : taken) takenKeys.insert(MnemonicKey(c));
  std::vector<std::vector<TCandidate>> candidates;
  for (const QString& caption : captions) candidates.push_back(Candidates(caption, takenKeys));
  TAssignment letters(candidates);
  letters.Hand();

  QStringList result;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const QString& caption = captions[qsizetype(i)];
    const qsizetype marked = letters.Choice(i) < 0 ? -1 : candidates[i][letters.Choice(i)].position;
    QString shown;
    shown.reserve(caption.size() + 2);
    for (qsizetype p = 0; p < caption.size(); ++p) {
      if (p == marked) shown += u'&';
      if (caption[p] == u'&') shown += u'&';
      shown += caption[p];
    }
    result << shown;
  }
  return result;
}

QString StripMnemonic(const QString& caption) {
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // "&&" reads "&"; a single "&" marks the next character and is not shown.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

QChar MnemonicLetter(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return caption[i + 1];
    ++i;
  }
  return {};
}

}  // namespace lumvale
