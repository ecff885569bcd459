#pragma once
// Hands the language's key names ("KEY_" and the virtual-key code in decimal, "KEY_109" for
// Num -) to the keyboard routines, so that every hot key the program shows names its key in
// the user's language.
namespace cadrelle {

class TMLStrings;

// Takes the table's "KEY_1" to "KEY_255"; a table without them gives the keys back their own
// names.
void ApplyLanguageKeyNames(const TMLStrings& strings);

}  // namespace cadrelle
