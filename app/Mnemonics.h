// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard mnemonics of captions ("&" before the letter that Alt+letter answers to, as Qt
// writes them). They are chosen for the translated captions of a window at run time, not
// written into the catalogues: no translator can see which letters the other captions of the
// window took in their language, and the letters must differ within the window.

#include <QChar>
#include <QString>
#include <QStringList>

namespace lumvale {

// The captions with one mnemonic each: a letter that no other caption of the list and none of
// `taken` has. A caption gets the first letter of one of its words where one is free, else any
// free letter of it, else a free digit ("100 %"). Where that leaves a caption without one,
// letters are moved between the captions before it so that as many as possible get one; earlier
// captions have the first choice and are never left without. A caption without a free letter
// gets none. Letters compare as the keys Alt+letter names, whatever their case. A literal "&"
// of a caption is doubled, as Qt shows it.
QStringList WithMnemonics(const QStringList& captions, const QString& taken = {});

// The caption as it reads on the screen: "&&" as "&", the mnemonic's "&" left out.
QString StripMnemonic(const QString& caption);

// The letter of the caption's mnemonic, or a null QChar.
QChar MnemonicLetter(const QString& caption);

// The key a mnemonic letter answers to: letters that differ only in case are one key.
char16_t MnemonicKey(QChar letter);

}  // namespace lumvale
