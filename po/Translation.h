// The texts the programs write in their own words, in the user's language:
// the catalogues of the text domain "marvolt", built from po/ by gettext.
#pragma once

#include <libintl.h>

namespace marvolt {

inline constexpr char TextDomain[] = "marvolt";

// Makes "marvolt" the process's default text domain, its texts UTF-8
// whatever the locale's character set, and binds it to the catalogues of
// the running program: those installed relative to it, else those of its
// build tree.  Without either the system's folder serves, and where that
// holds no catalogue the texts stay English.  Call it at start, before the
// first text is looked up.
void UseTranslations();

}  // namespace marvolt

// A text in the user's language; N_ marks a text that is looked up where
// it is used.
#define _(text) dgettext(marvolt::TextDomain, text)
#define N_(text) text
