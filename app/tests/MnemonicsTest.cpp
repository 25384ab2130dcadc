// Mnemonics: the letters chosen for a list of captions.
#include "Mnemonics.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

using namespace lumvale;

namespace {

QStringList Utf8(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}

}  // namespace

TEST(Mnemonics, LettersChosenForCaptions) {
  struct Case {
    const char* what;
    QStringList captions;
    QString taken;
    QStringList expected;
  };
  const Case cases[] = {
      {"the first letter of each caption",
       Utf8({"File", "Options"}),
       {},
       Utf8({"&File", "&Options"})},
      {"a later word's first letter before other letters",
       Utf8({"Select Images", "Select Folder"}),
       {},
       Utf8({"&Select Images", "Select &Folder"})},
      {"a word after a hyphen or a quote is a word",
       Utf8({"Info", "Sun", "Clear", "include sub-folders", "Copy „Zoom“"}),
       {},
       Utf8({"&Info", "&Sun", "&Clear", "include sub-&folders", "Copy „&Zoom“"})},
      {"another word's first letter before the caption's other letters",
       Utf8({"Run", "Remove all"}),
       {},
       Utf8({"&Run", "Remove &all"})},
      {"any letter when no word's first letter is free",
       Utf8({"Run", "Remove"}),
       {},
       Utf8({"&Run", "R&emove"})},
      {"letters moved so that every caption gets one", Utf8({"ab", "a"}), {}, Utf8({"a&b", "&a"})},
      {"an earlier caption keeps its first choice; a later one that needs it moves another",
       Utf8({"Run", "Remove all", "Ra"}),
       {},
       Utf8({"&Run", "R&emove all", "R&a"})},
      {"case does not matter", Utf8({"Save", "save as"}), {}, Utf8({"&Save", "save &as"})},
      {"a caption without a free letter takes one from a caption that has another",
       Utf8({"Save", "save as", "SS"}),
       {},
       Utf8({"S&ave", "sa&ve as", "&SS"})},
      {"letters taken before are left", Utf8({"File", "Find"}), "F", Utf8({"F&ile", "Fi&nd"})},
      {"a digit where no letter is free",
       Utf8({"Fit", "F2", "100 %"}),
       {},
       Utf8({"&Fit", "F&2", "&100 %"})},
      {"no letter or digit at all", Utf8({"?", "%", ""}), {}, Utf8({"?", "%", ""})},
      {"no free letter", Utf8({"ab", "ba", "ab"}), {}, Utf8({"&ab", "&ba", "ab"})},
      {"a literal & is doubled", Utf8({"Tom & Jerry", "&", "A&B"}), "T",
       Utf8({"Tom && &Jerry", "&&", "&A&&B"})},
      {"accented letters are letters, one key in either case",
       Utf8({"Über", "über", "Höhe", "Ändern", "città", "È"}), "HCIT",
       Utf8({"&Über", "ü&ber", "H&öhe", "&Ändern", "citt&à", "&È"})},
      {"an accented letter differs from its base letter",
       Utf8({"Öl", "Oel"}),
       {},
       Utf8({"&Öl", "&Oel"})},
  };
  for (const Case& c : cases) {
    const QStringList got = WithMnemonics(c.captions, c.taken);
    EXPECT_EQ(got, c.expected) << c.what;
    for (qsizetype i = 0; i < got.size(); ++i) {
      EXPECT_EQ(StripMnemonic(got[i]), c.captions[i]) << c.what << ": reads as before";
    }
  }
}
